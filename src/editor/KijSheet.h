#pragma once
// The interaction-coefficient sheet of the fluid model editor: the selected fluid's matrix of
// binary interaction coefficients kij, as the calculations take them. A cell takes a typed
// value from -1 to 1 for its pair (and its mirror), in place of the correlation's; a cell
// emptied gives the pair back to the correlation. Each change is one undoable step; typed
// cells are bold.

#include "editor/FluidRecord.h"

#include <QObject>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace quorvel {

class EditorSheet;
class FluidModelController;

class KijSheet : public QObject
{
    Q_OBJECT

public:
    KijSheet(FluidModelController& editor, QWidget* window);

    EditorSheet* panel() const { return mPanel; }
    QTableWidget* matrix() const { return mMatrix; }

    void onClickKij();
    // The selected fluid's matrix shown again (after an edit, an undo or another selection).
    void showMatrix();

private:
    void cellEdited(QTableWidgetItem* item);

    FluidModelController& mEditor;
    EditorSheet* mPanel = nullptr;
    QLabel* mTitle = nullptr;
    QTableWidget* mMatrix = nullptr;
    bool mShowing = false;  // the cells are being filled, not typed
};

}  // namespace quorvel
