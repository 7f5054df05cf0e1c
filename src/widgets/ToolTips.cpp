#include "widgets/ToolTips.h"

#include <QObject>
#include <QWidget>

namespace quorvel {

QStringList setToolTips(QWidget& window, std::span<const NamedToolTip> table)
{
    QStringList missing;
    for (const NamedToolTip& entry : table) {
        const QList<QWidget*> controls = window.findChildren<QWidget*>(QString::fromLatin1(entry.objectName));
        if (controls.isEmpty())
            missing << QString::fromLatin1(entry.objectName);
        for (QWidget* control : controls)
            control->setToolTip(QObject::tr(entry.text));
    }
    return missing;
}

}  // namespace quorvel
