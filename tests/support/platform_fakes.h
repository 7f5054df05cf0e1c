#pragma once
// Stand-ins for the file dialogs and the alerts, so that tests run headless: each installs
// itself while it lives and gives the previous one back.

#include "platform/AlertService.h"
#include "platform/FileChooser.h"

#include <QList>
#include <QStringList>

namespace quorvel {

// Answers with preset paths in order (cancel when none is left) and records
// what was asked. Installs itself while it lives.
class PresetFileChooser : public FileChooser
{
public:
    struct Request
    {
        bool save;
        QString title;
        QString proposedName;
        QStringList extensions;
        QWidget* parent = nullptr;
        bool folder = false;
        QString format = {};  // the format an import names
    };

    PresetFileChooser();
    ~PresetFileChooser() override;

    void queuePath(const QString& path) { mPaths.append(path); }
    const QList<Request>& requests() const { return mRequests; }

    QString chooseFileToOpen(const QString& title, const QStringList& extensions, QWidget* parent) override;
    QString chooseFileToImport(const QString& title, const QString& format, QWidget* parent) override;
    QString chooseFileToSave(const QString& title, const QString& proposedName, const QStringList& extensions,
                             QWidget* parent) override;
    QString chooseFolder(const QString& title, QWidget* parent) override;

private:
    QString next();
    QStringList mPaths;
    QList<Request> mRequests;
    FileChooser* mPrevious;
};

// Records the alerts instead of showing them and answers with preset
// responses (the default button when none is left). Installs itself while it lives.
class RecordingAlertService : public AlertService
{
public:
    RecordingAlertService();
    ~RecordingAlertService() override;

    AlertResponse run(const Alert& alert) override;

    void queueResponse(AlertResponse response) { mResponses.append(response); }
    const QList<Alert>& alerts() const { return mAlerts; }
    QStringList messages() const;
    void clear() { mAlerts.clear(); }

private:
    QList<Alert> mAlerts;
    QList<AlertResponse> mResponses;
    AlertService* mPrevious;
};

}  // namespace quorvel
