/*
 * Holds pointers to the editor's buttons, fields and EOS popup. They are null until makeFluidsBox
 * and makeComponentsBox create the widgets. FluidTableEditor keeps one instance behind a
 * unique_ptr, and the editor's other source files reach the widgets through it.
 */
#pragma once
// The controls of the editor's tables, shared by the files that implement them.

#include "editor/FluidTableEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorvel {

struct FluidTableEditor::Controls
{
    QPushButton* fluidAddButton = nullptr;
    QPushButton* duplicateButton = nullptr;
    QPushButton* fluidDeleteButton = nullptr;
    QPushButton* importFileButton = nullptr;
    QLineEdit* fluidNameEdit = nullptr;
    QLineEdit* fluidCommentEdit = nullptr;
    QLineEdit* mcCainType = nullptr;

    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* normalizeButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* logButton = nullptr;
    QPushButton* selectC7plus = nullptr;
    QPushButton* kijButton = nullptr;
    QComboBox* equationOfState = nullptr;
};

}  // namespace quorvel
