#pragma once
// The application as main starts it, for the tests that drive it through its windows: the
// fluid model editor and the inspector panels installed, the document controller and the
// shown toolbar window; stopped by closing every document unsaved.

#include "app/support/AppTestSupport.h"

#include "app/CCQuorvelDocumentController.h"
#include "app/ToolBarWindow.h"
#include "characterisation/Correlations.h"
#include "editor/FluidModelController.h"
#include "panels/InstalledPanels.h"
#include "platform/AccessibleNames.h"
#include "platform/Document.h"
#include "platform/Responder.h"
#include "platform/WindowController.h"
#include "records/FluidRecordKeys.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {

// The document's first window.
inline QWidget* windowOf(const Document* document)
{
    return document->windowControllers().empty() ? nullptr : document->windowControllers().front()->window();
}

// The Window menu of the window's menu bar.
inline QMenu* windowMenuOf(QWidget* window)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            if (menu->menu() && menu->text().remove(QLatin1Char('&')) == QLatin1String("Window"))
                return menu->menu();
    return nullptr;
}

// Chooses the menu item of the action in the window's menu bar, as the user does.
inline void choose(QWidget* window, const QString& action)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            for (QAction* item : menu->menu()->actions())
                if (actionNameOf(item) == action) {
                    EXPECT_TRUE(sendAction(item, window)) << action.toStdString();
                    QCoreApplication::processEvents();
                    return;
                }
    ADD_FAILURE() << "no menu item " << action.toStdString();
}

struct RunningApplication
{
    std::unique_ptr<CCQuorvelDocumentController> controller;
    std::unique_ptr<ToolBarWindow> toolBar;

    void start()
    {
        installAccessibleNames();
        installFluidModelEditor();
        installInspectorPanels();
        controller = std::make_unique<CCQuorvelDocumentController>();
        toolBar = std::make_unique<ToolBarWindow>(*controller);
        toolBar->show();
        controller->applicationDidFinishLaunching();
    }

    // A new document of the class from the toolbar window's File menu.
    template <class DocumentClass>
    DocumentClass* newDocument(const QString& action)
    {
        choose(toolBar.get(), action);
        auto* document = dynamic_cast<DocumentClass*>(controller->documents().value(controller->documents().size() - 1));
        EXPECT_NE(document, nullptr) << action.toStdString();
        return document;
    }

    void stop()
    {
        for (Document* document : controller->documents()) {
            document->updateChangeCount(Document::ChangeCleared);
            document->close();
        }
        settle();
        toolBar.reset();
        controller.reset();
        settle();
    }
};

// A fluid typed by hand as a list of components: N2 and C1, half and half, with the
// Peng-Robinson equation of state.
inline Dictionary nitrogenMethaneFluid(const QString& name)
{
    Array components;
    for (const QString& species : {QStringLiteral("N2"), QStringLiteral("C1")}) {
        Dictionary component;
        (void)setComponentName(species, component, CorrelationCode::jianzhong0);
        component.setValue(componentkey::mole, 50.0);
        components.append(component);
    }
    return Dictionary{{fluidkey::name, name},
                      {fluidkey::comment, QString()},
                      {fluidkey::fluidType, code_number(FluidType::componentList)},
                      {fluidkey::eos, "PR"},
                      {fluidkey::components, components}};
}

}  // namespace quorvel::test
