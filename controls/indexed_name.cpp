/*
 * Splits a name's trailing decimal number from its prefix: "key_12" gives "key_" and 12.
 */
#include "controls/indexed_name.h"

namespace q31::controls {

std::optional<IndexedName> SplitIndexedName(const QString& name)
{
    qsizetype start = name.size();
    // Only ASCII digits are taken; a run of digits too long for an int makes toInt fail, which
    // gives none.
    while (start > 0 && name.at(start - 1).isDigit() && name.at(start - 1).unicode() < 128)
        --start;
    if (start == name.size())
        return std::nullopt;
    bool ok = false;
    const int number = name.mid(start).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return IndexedName{name.left(start), number};
}

}  // namespace q31::controls
