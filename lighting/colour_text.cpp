#include "lighting/colour_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace q31::lighting {

namespace {

constexpr int kHighest = 255;

}  // namespace

int ColourComponentOfText(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        negative = text[at++] == QLatin1Char('-');
    int value = 0;
    for (; at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); ++at) {
        // Past the highest colour value more digits change nothing, so the sum never overflows.
        value = std::min(value * 10 + (text[at].unicode() - '0'), kHighest + 1);
    }
    if (negative)
        return 0;
    return std::min(value, kHighest);
}

int ChannelValueOfText(const QString& text)
{
    static const QRegularExpression kNumber(QStringLiteral("^([+-]?)0*(\\d*)$"));
    const QRegularExpressionMatch number = kNumber.match(text.trimmed());
    if (!number.hasMatch() || number.captured(1) == QLatin1String("-"))
        return 0;
    const QString digits = number.captured(2);
    // Longer than "255" can only be more, and would overflow an int.
    if (digits.size() > 3)
        return kHighest;
    return std::min(digits.toInt(), kHighest);
}

}  // namespace q31::lighting
