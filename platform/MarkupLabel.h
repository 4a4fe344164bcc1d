#pragma once

#include "Color.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

// One style of the markup: face, size in points, colour and the three style switches.
struct MarkupStyle {
    QString face = QStringLiteral("arial");
    int size = 12;
    QColor color = Qt::black;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    QFont font() const;
};

// A colour the markup knows by name ("white", "yellow", ...).
struct MarkupColorName {
    const char *name;
    TColor color;
};

// A piece of text as laid out: its font and colour, and where it stands in the label.
struct MarkupRun {
    QString text;
    MarkupStyle style;
    QRect rect;     // left, top of the run's cell; width is the advance, height the font's height
    int ascent = 0; // the baseline is at rect.top() + ascent
    int line = 0;   // 0 for the first line
};

// A label that draws a short marked-up text (tags b, i, u, font with face/size/color, br).
// The word card's morpheme pieces are drawn with it; all runs of a line share one baseline.
class MarkupLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int marginLeft READ marginLeft WRITE setMarginLeft)
    Q_PROPERTY(int marginRight READ marginRight WRITE setMarginRight)
    Q_PROPERTY(int marginTop READ marginTop WRITE setMarginTop)
    Q_PROPERTY(TColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)

public:
    explicit MarkupLabel(QWidget *parent = nullptr);
    ~MarkupLabel() override;

    // CR LF pairs become one blank and trailing blanks go; the same text again changes nothing.
    QString text() const { return m_text; }
    void setText(const QString &text);

    // May be negative: what lies left of the label is cut off.
    int marginLeft() const { return m_marginLeft; }
    void setMarginLeft(int margin);
    int marginRight() const { return m_marginRight; }
    void setMarginRight(int margin);
    int marginTop() const { return m_marginTop; }
    void setMarginTop(int margin);

    TColor backColor() const { return m_backColor; }
    void setBackColor(TColor color);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    // The runs as they are drawn, in label coordinates.
    QList<MarkupRun> runs() const;

    // The font a run of this style is drawn in; measure with it to match the drawing.
    static QFont markupFont(const QString &face, int size, bool bold, bool italic = false,
                            bool underline = false);
    // "#rrggbb" or a colour name such as white or yellow, in any case.
    static bool parseMarkupColor(const QString &text, QColor *color);
    // The twenty colour names, lower case.
    static const std::array<MarkupColorName, 20> &colorNames();

signals:
    // The point is in the label's own coordinates.
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Item {
        bool lineBreak = false;
        QString text;
        MarkupStyle style;
    };

    void parse();
    void invalidateLayout();
    void layoutRuns() const;

    QString m_text;
    QList<Item> m_items;
    // Laid out on demand: a hidden widget gets no resize events, but its width still counts.
    mutable QList<MarkupRun> m_runs;
    mutable bool m_layoutValid = false;
    mutable int m_layoutWidth = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    TColor m_backColor = clWhite;
    bool m_transparent = false;
};
