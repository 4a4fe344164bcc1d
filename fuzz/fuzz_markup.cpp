// Markup parsing and layout, offscreen: any text a database field can hold is parsed, laid out
// at a fuzzed width and painted. Runs come line by line, and the runs of one line share one
// baseline.

#include "FuzzSupport.h"
#include "MarkupLabel.h"

#include <QImage>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes give the width and the left margin, the rest is the text.
    const int width = 1 + data[0] * 2;
    const int marginLeft = int(data[1] % 16) - 4;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    MarkupLabel label;
    label.resize(width, 60);
    label.setMarginLeft(marginLeft);
    label.setText(text);
    const QList<MarkupRun> runs = label.runs();
    for (qsizetype i = 1; i < runs.size(); ++i) {
        const MarkupRun &a = runs.at(i - 1);
        const MarkupRun &b = runs.at(i);
        fuzz::check(a.line <= b.line, QStringLiteral("run %1 goes back a line").arg(i));
        if (a.line == b.line)
            fuzz::check(a.rect.top() + a.ascent == b.rect.top() + b.ascent,
                        QStringLiteral("runs %1 and %2 of one line on two baselines").arg(i - 1).arg(i));
    }

    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    label.render(&image);
    return 0;
}
