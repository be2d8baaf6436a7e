// The application as main() starts it: its identity, its per-user data folder, the experience
// client and the window, in the order a start needs them.
#ifndef DESKTOP_HOST_APPLICATION_H
#define DESKTOP_HOST_APPLICATION_H

#include <QString>
#include <QUrl>

#include "experience_client.h"
#include "main_window.h"

// Names the application (organisation, name, version), which places its data folder. Call once
// the QApplication exists.
void SetApplicationIdentity();
// The per-user data folder, QStandardPaths::AppDataLocation: ~/.local/share/Zentu/ZentuDraw on
// Linux (under $XDG_DATA_HOME when set), %APPDATA%\Zentu\ZentuDraw on Windows.
QString DataDirectory();
// A location as given on the command line: a URL, or a folder's path.
QUrl LocationUrl(const QString& argument);

class Application {
public:
    // Shows the window on the home page and starts the client: the stored experiences replay,
    // then the location's list and responses are fetched.
    Application(const QString& dataDirectory, const QUrl& location);

    ExperienceClient& client() { return client_; }
    MainWindow& window() { return window_; }

private:
    ExperienceClient client_;  // outlives the window, which refers to it
    MainWindow window_;
};

#endif  // DESKTOP_HOST_APPLICATION_H
