#include "desktop_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

DesktopHost::DesktopHost(const QString& databaseDirectory, HostInbox& inbox)
    // The library appends the file name without a separator: the folder ends in one.
    : databaseDirectory_(QDir(databaseDirectory).absolutePath().append('/').toStdString()), inbox_(inbox) {
    guid = "5b0c8e62-4f1d-4a57-9d3e-desktop-host";
    appId = "ZentuDraw";
    databaseNameSuffix = "experiences.db";
    productLanguage = QLocale::system().bcp47Name().toStdString();
    productVersion = QCoreApplication::applicationVersion().toStdString();
}

int DesktopHost::SendExtensionCommand(const char*, const char* command, const char* payload) {
    // The texts live only during this call: copied before anything else happens.
    inbox_.receiveCommand(QString::fromUtf8(command), QByteArray(payload));
    return 0;
}

std::string DesktopHost::GetDatabaseDirectory() {
    return databaseDirectory_;
}

void DesktopHost::PerformAction(const std::string& action, const std::string& text) {
    inbox_.receiveAction(QByteArray::fromStdString(action), QString::fromStdString(text));
}

void DesktopHost::Log(const std::string& line) {
    inbox_.receiveLog(QString::fromStdString(line));
}

// A real product answers with the token of the signed-in user.
std::string DesktopHost::GetAccessToken() {
    return "desktop-host-token";
}

std::int32_t DesktopHost::GetFeatureFlags() {
    // The stored experiences and their counters outlive the process, content is downloaded ahead
    // of the actions that show it, and the limits of each experience hold.
    return experimentation::kFeaturePersistence | experimentation::kFeatureContentCaching |
           experimentation::kFeatureEnforceCountLimits;
}
