#include "panels/PanelPage.h"

#include <QWidget>

namespace quorvel {

PanelPage::PanelPage() : mWidget(new QWidget) {}

}  // namespace quorvel
