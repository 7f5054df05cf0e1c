#include "support/platform_fakes.h"

namespace quorvel {

PresetFileChooser::PresetFileChooser() : mPrevious(FileChooser::setCurrent(this)) {}

PresetFileChooser::~PresetFileChooser()
{
    if (&FileChooser::current() == this)
        FileChooser::setCurrent(mPrevious);
}

QString PresetFileChooser::next()
{
    return mPaths.isEmpty() ? QString() : mPaths.takeFirst();
}

QString PresetFileChooser::chooseFileToOpen(const QString& title, const QStringList& extensions, QWidget* parent)
{
    mRequests.append(Request{false, title, QString(), extensions, parent});
    return next();
}

QString PresetFileChooser::chooseFileToImport(const QString& title, const QString& format, QWidget* parent)
{
    mRequests.append(Request{false, title, QString(), {}, parent, false, format});
    return next();
}

QString PresetFileChooser::chooseFileToSave(const QString& title, const QString& proposedName,
                                            const QStringList& extensions, QWidget* parent)
{
    mRequests.append(Request{true, title, proposedName, extensions, parent});
    return next();
}

QString PresetFileChooser::chooseFolder(const QString& title, QWidget* parent)
{
    mRequests.append(Request{false, title, QString(), {}, parent, true});
    return next();
}

RecordingAlertService::RecordingAlertService() : mPrevious(AlertService::setCurrent(this)) {}

RecordingAlertService::~RecordingAlertService()
{
    if (&AlertService::current() == this)
        AlertService::setCurrent(mPrevious);
}

AlertResponse RecordingAlertService::run(const Alert& alert)
{
    mAlerts.append(alert);
    return mResponses.isEmpty() ? AlertResponse::Default : mResponses.takeFirst();
}

QStringList RecordingAlertService::messages() const
{
    QStringList result;
    for (const Alert& alert : mAlerts)
        result.append(alert.message);
    return result;
}

}  // namespace quorvel
