#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as 32-bit values $00BBGGRR (red in the low byte), the form the settings file and
// the forms' colour properties use. A value with the high bit set names a system colour
// (its low byte is the system colour index) and is resolved through the palette.
using TColor = qint32;

namespace colorconst
{
constexpr TColor sys(quint32 index)
{
    return static_cast<TColor>(0x80000000u | index);
}
} // namespace colorconst

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = colorconst::sys(0);
constexpr TColor clBackground = colorconst::sys(1);
constexpr TColor clActiveCaption = colorconst::sys(2);
constexpr TColor clInactiveCaption = colorconst::sys(3);
constexpr TColor clMenu = colorconst::sys(4);
constexpr TColor clWindow = colorconst::sys(5);
constexpr TColor clWindowFrame = colorconst::sys(6);
constexpr TColor clMenuText = colorconst::sys(7);
constexpr TColor clWindowText = colorconst::sys(8);
constexpr TColor clCaptionText = colorconst::sys(9);
constexpr TColor clActiveBorder = colorconst::sys(10);
constexpr TColor clInactiveBorder = colorconst::sys(11);
constexpr TColor clAppWorkSpace = colorconst::sys(12);
constexpr TColor clHighlight = colorconst::sys(13);
constexpr TColor clHighlightText = colorconst::sys(14);
constexpr TColor clBtnFace = colorconst::sys(15);
constexpr TColor clBtnShadow = colorconst::sys(16);
constexpr TColor clGrayText = colorconst::sys(17);
constexpr TColor clBtnText = colorconst::sys(18);
constexpr TColor clInactiveCaptionText = colorconst::sys(19);
constexpr TColor clBtnHighlight = colorconst::sys(20);
constexpr TColor cl3DDkShadow = colorconst::sys(21);
constexpr TColor cl3DLight = colorconst::sys(22);
constexpr TColor clInfoText = colorconst::sys(23);
constexpr TColor clInfoBk = colorconst::sys(24);
constexpr TColor clHotLight = colorconst::sys(26);
constexpr TColor clGradientActiveCaption = colorconst::sys(27);
constexpr TColor clGradientInactiveCaption = colorconst::sys(28);
constexpr TColor clMenuHighlight = colorconst::sys(29);
constexpr TColor clMenuBar = colorconst::sys(30);

inline bool IsSystemColor(TColor color)
{
    return color < 0;
}

// A system colour becomes the RGB value it has on the running system (the application
// palette); any other value is returned unchanged.
TColor ColorToRGB(TColor color);
// Resolves system colours first. clNone and clDefault give an invalid QColor.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);
