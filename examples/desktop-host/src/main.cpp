// Zentu Draw, the reference desktop host: a Qt Widgets application over the experimentation
// library. See README.md beside this folder.
//
//   desktop-host [--location URL|FOLDER] [--screenshots FOLDER]
//
// --location: where the experiences come from (default: the bundled ones, experiences/).
// --screenshots: walks the pages (home, editor, share dialog) once the start has settled, writes a
// screenshot of the screen at each into FOLDER, prints each path and quits.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "application.h"

namespace {

// One screenshot per page, each a moment after the visit so that the page is painted: at each
// tick the current page is shot and the next one visited.
void WalkAndShoot(MainWindow& window, const QString& folder) {
    constexpr int kTickMilliseconds = 700;
    const QStringList pages = {"home", "editor", "share-dialog"};
    QDir().mkpath(folder);
    for (int page = 0; page < pages.size(); ++page) {
        QTimer::singleShot(kTickMilliseconds * (page + 1), &window, [&window, folder, pages, page] {
            const QString path =
                QDir(folder).absoluteFilePath(QString("%1-%2.png").arg(page + 1).arg(pages[page]));
            if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
                std::fprintf(stderr, "desktop-host: cannot write %s\n", qPrintable(path));
                QCoreApplication::exit(1);
                return;
            }
            std::printf("%s\n", qPrintable(path));
            std::fflush(stdout);
            if (page + 1 == pages.size()) {
                QCoreApplication::exit(0);
            } else {
                window.navigate(pages[page + 1], "toolbar");
            }
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetApplicationIdentity();

    QCommandLineParser parser;
    parser.setApplicationDescription("Zentu Draw, the experimentation library's reference desktop host");
    parser.addHelpOption();
    QCommandLineOption location("location", "Where the experiences come from: a URL or a folder.", "where",
                                DESKTOP_HOST_EXPERIENCES);
    QCommandLineOption screenshots("screenshots", "Walk the pages, write a screenshot of each here, quit.",
                                   "folder");
    parser.addOptions({location, screenshots});
    parser.process(app);

    Application application(DataDirectory(), LocationUrl(parser.value(location)));
    ExperienceClient& client = application.client();
    MainWindow& window = application.window();
    QObject::connect(&client, &ExperienceClient::logged,
                     [](const QString& line) { qInfo("%s", qPrintable(line)); });
    std::printf("desktop-host: database and content in %s\n", qPrintable(client.dataDirectory()));
    std::fflush(stdout);

    if (parser.isSet(screenshots)) {
        const QString folder = parser.value(screenshots);
        QObject::connect(
            &client, &ExperienceClient::settled, &window, [&window, folder] { WalkAndShoot(window, folder); },
            Qt::SingleShotConnection);
        // A start that never settles (a location that does not answer) still ends.
        QTimer::singleShot(30000, &app, [] {
            std::fprintf(stderr, "desktop-host: the start did not settle within 30 s\n");
            QCoreApplication::exit(1);
        });
    }
    return app.exec();
}
