#include "application.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

void SetApplicationIdentity() {
    QCoreApplication::setOrganizationName("Zentu");
    QCoreApplication::setApplicationName("ZentuDraw");
    QCoreApplication::setApplicationVersion("4.2.0");
}

QString DataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QUrl LocationUrl(const QString& argument) {
    QUrl url = QUrl::fromUserInput(argument, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.path().endsWith('/')) url.setPath(url.path() + '/');  // relative names resolve inside it
    return url;
}

Application::Application(const QString& dataDirectory, const QUrl& location)
    : client_(dataDirectory, location), window_(client_) {
    window_.show();
    client_.start();
    window_.navigate("home", "start");
}
