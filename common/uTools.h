#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

// Small stateless helpers shared by the window, the dialogs, the store and the settings reader.

QString BoolToText(bool value);
// Keeps code units below 128 and tidies the punctuation the removal leaves behind.
QByteArray StripNonAscii(const QString &text);
bool IsChineseSystem();
bool IsSimplifiedChineseSystem();
bool HasChineseFonts();
bool IsInternetConnected();
void ShowInfoMessage(const QString &message);
// Edge tests use inclusive Left/Top and Right/Bottom as given (not QRect::right()).
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
bool IsPointNearEdge(QPoint p, const TRect &r);
bool IsPointInCorner(QPoint p, const TRect &r);
int GetPointSide(QPoint p, const TRect &r);
TRect ToTRect(const QRect &r); // Right = x + width, Bottom = y + height
QString ExtractUrlHost(const QString &url);
QString ExtractSiteName(const QString &url);
