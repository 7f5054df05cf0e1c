#pragma once
// Tooltips of a window's controls, found by object name, from a table the window spells once.

#include <QStringList>

#include <span>

class QWidget;

namespace quorvel {

struct NamedToolTip
{
    const char* objectName;
    const char* text;  // translated when set
};

// Sets the tooltip of each control of the window named in the table; the names of the
// table that no control of the window has.
QStringList setToolTips(QWidget& window, std::span<const NamedToolTip> table);

}  // namespace quorvel
