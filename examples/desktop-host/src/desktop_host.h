// The library's view of this application: the AppInterface it calls back.
//
// Every one of these operations runs inside an SDK call, on the GUI thread, while that call is
// still on the stack. None of them builds UI, spins an event loop or calls the SDK (the library
// refuses a call made from inside one of its host calls): they hand what they were told to the
// HostInbox, which acts on it once the SDK call has returned.
#ifndef DESKTOP_HOST_DESKTOP_HOST_H
#define DESKTOP_HOST_DESKTOP_HOST_H

#include <QByteArray>
#include <QString>

#include "experimentation/AppInterface.h"

// What the library says, as ExperienceClient receives it.
class HostInbox {
public:
    virtual ~HostInbox() = default;
    // "CacheExp", "DownloadFile", "DeleteExp" or "InitExp", with its JSON payload.
    virtual void receiveCommand(const QString& command, const QByteArray& payload) = 0;
    virtual void receiveAction(const QByteArray& action, const QString& text) = 0;
    virtual void receiveLog(const QString& line) = 0;
};

class DesktopHost : public experimentation::AppInterface {
public:
    // databaseDirectory: the folder for the database, created beforehand; inbox: outlives the SDK.
    DesktopHost(const QString& databaseDirectory, HostInbox& inbox);

    int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override;
    std::string GetDatabaseDirectory() override;
    void PerformAction(const std::string& action, const std::string& text) override;
    void Log(const std::string& line) override;
    std::string GetAccessToken() override;
    std::int32_t GetFeatureFlags() override;

private:
    std::string databaseDirectory_;
    HostInbox& inbox_;
};

#endif  // DESKTOP_HOST_DESKTOP_HOST_H
