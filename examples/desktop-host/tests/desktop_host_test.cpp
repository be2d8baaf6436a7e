// The desktop host in real windows on a real X server (Xvfb), over the real library, a real
// SQLite file and a loopback HTTP server that plays the experience service. The test clicks
// through the pages the way a user does; the functions run in order, as the sessions of one user
// on one data folder: the first run, a restart, a restart after the service dropped the tour.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include <sqlite3.h>

#include "action_presenter.h"
#include "application.h"
#include "bubble.h"
#include "debug_panel.h"
#include "loopback_server.h"
#include "share_dialog.h"

namespace {

constexpr int kSettleMilliseconds = 15000;

// Every row of the table the library keeps, as "SMID ExpSessionCount", in rowid order.
QStringList StoredRows(const QString& dataDirectory) {
    const QStringList files = QDir(dataDirectory).entryList({"*_ZentuDraw_experiences.db"}, QDir::Files);
    if (files.size() != 1) return {"no single database file: " + files.join(", ")};
    sqlite3* db = nullptr;
    QStringList rows;
    const QByteArray path = QDir(dataDirectory).filePath(files[0]).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT SMID, ExpSessionCount FROM datastore ORDER BY rowid", -1,
                               &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                rows << QString("%1 %2")
                            .arg(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                            .arg(sqlite3_column_int(statement, 1));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// What is on the screen where the widget is, as the X server holds it.
QImage ScreenShotOf(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
}

// Drawn: a bubble's frame, text and picture make many colours; a blank or unpainted area one.
int ColourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

QString Describe(const Bubble* bubble) {
    const char* kind = bubble->kind() == Bubble::Kind::Coachmark ? "coachmark"
                       : bubble->kind() == Bubble::Kind::Tooltip ? "tooltip"
                                                                 : "toast";
    return QString("%1 at %2: %3").arg(kind, bubble->anchor()->objectName(), bubble->title());
}

}  // namespace

class DesktopHostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theTourShowsItsCoachmarksOnTheirWidgetsInOrder();
    void theCompletionIsStored();
    void aRestartDoesNotShowTheTourAgain();
    void aListWithoutTheTourRemovesItsFiles();
    void aTooltipButtonReportsItsEventAndNavigates();

private:
    void startApplication();
    void stopApplication();
    void click(const QString& button);
    QString contentFile(const QString& name) const {
        return QDir(DataDirectory()).filePath("content/onboarding-tour/" + name);
    }

    QTemporaryDir dataHome_;
    QTemporaryDir secondDataHome_;
    LoopbackServer server_{DESKTOP_HOST_EXPERIENCES};
    std::unique_ptr<Application> application_;
    QStringList shown_;  // every bubble shown in this run, described
    QStringList log_;    // every line of this run
};

void DesktopHostTest::initTestCase() {
    QVERIFY(dataHome_.isValid() && secondDataHome_.isValid());
    QVERIFY(server_.isListening());
    // The service is on this machine: no proxy of the environment stands between.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    SetApplicationIdentity();
    qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
    QVERIFY(DataDirectory().startsWith(dataHome_.path()));
}

void DesktopHostTest::startApplication() {
    shown_.clear();
    log_.clear();
    application_ = std::make_unique<Application>(DataDirectory(), server_.url());
    connect(&application_->window().presenter(), &ActionPresenter::bubbleShown, this,
            [this](Bubble* bubble) { shown_ << Describe(bubble); });
    connect(&application_->client(), &ExperienceClient::logged, this,
            [this](const QString& line) { log_ << line; });
    QVERIFY(QTest::qWaitForWindowExposed(&application_->window()));
    QTRY_VERIFY_WITH_TIMEOUT(application_->client().isSettled(), kSettleMilliseconds);
}

void DesktopHostTest::stopApplication() {
    application_.reset();
    // A download completed from inside the library's own call would have been refused.
    QCOMPARE(log_.filter("Call refused").join('\n'), QString());
}

void DesktopHostTest::click(const QString& button) {
    QPushButton* target = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && !target) target = top->findChild<QPushButton*>(button);
    }
    QVERIFY2(target && target->isVisible(), qPrintable("no button " + button + " on screen"));
    QTest::mouseClick(target, Qt::LeftButton);
}

void DesktopHostTest::theTourShowsItsCoachmarksOnTheirWidgetsInOrder() {
    startApplication();
    const auto& bubbles = application_->window().presenter().shown();
    struct Stop {
        const char* click;  // the button that leads there, none for the start
        QString shown;
        const char* picture;
    };
    const Stop stops[] = {
        {nullptr, "coachmark at toolbar: Welcome to Zentu Draw", "welcome.png"},
        {"new-drawing-button", "coachmark at canvas: Draw anything", "editor.png"},
        {"share-dialog-button", "coachmark at share-button: Share a link, not a file", "share.png"},
    };
    int index = 0;
    for (const Stop& stop : stops) {
        if (stop.click) click(stop.click);
        QTRY_VERIFY(shown_.size() > index);
        QCOMPARE(shown_[index], stop.shown);
        Bubble* bubble = bubbles[index];
        QVERIFY(bubble && bubble->isVisible());
        QCOMPARE(bubble->window(), bubble->anchor()->window());
        // The picture on screen is the downloaded local file, the same bytes as the service's.
        QTRY_COMPARE(bubble->picturePath(), contentFile(stop.picture));
        QFile local(bubble->picturePath()),
            served(QString(DESKTOP_HOST_EXPERIENCES "/content/") + stop.picture);
        QVERIFY(local.open(QIODevice::ReadOnly) && served.open(QIODevice::ReadOnly));
        QCOMPARE(local.readAll(), served.readAll());
        // One coachmark at a time: the last stop's has gone.
        if (index > 0) QTRY_VERIFY(!bubbles[index - 1]);
        QTRY_VERIFY(ColourCount(ScreenShotOf(bubble)) > 20);
        ScreenShotOf(bubble).save(QString("coachmark-%1.png").arg(index + 1));
        ++index;
    }
    // The share dialog is the last context: the tour ends with its toast and badge.
    QTRY_COMPARE(shown_.size(), 4);
    QCOMPARE(shown_[3], "toast at pages: You're all set!");
    QTRY_COMPARE(bubbles[3]->picturePath(), contentFile("badge.png"));
    QVERIFY(QFileInfo::exists(contentFile("manifest.json")));  // "CacheExp" keeps the manifest
    QVERIFY(log_.contains("Processing SM_End"));
}

void DesktopHostTest::theCompletionIsStored() {
    stopApplication();
    QCOMPARE(StoredRows(DataDirectory()), QStringList({"onboarding-tour 1", "save-hint 0"}));
}

void DesktopHostTest::aRestartDoesNotShowTheTourAgain() {
    const int requestsBefore = server_.requests().size();
    startApplication();
    click("new-drawing-button");
    click("share-dialog-button");
    QTRY_VERIFY(application_->window().shareDialog().isVisible());
    QTest::qWait(300);  // for the actions that must not come
    QCOMPARE(shown_, QStringList());
    // The replayed welcome was held back, for the reason the debug panel gives.
    QVERIFY(
        log_.contains("Not shown: an action of onboarding-tour, which cannot complete in this session "
                      "(TotalSessionsCount)"));
    const QTreeWidget* rows = application_->window().debugPanel().experiences();
    QCOMPARE(rows->topLevelItem(0)->text(0), "onboarding-tour");
    QVERIFY2(rows->topLevelItem(0)->text(1).startsWith("not valid"),
             qPrintable(rows->topLevelItem(0)->text(1)));
    // The pictures of the first run are reused, not fetched again.
    QCOMPARE(server_.requests().mid(requestsBefore).filter("/content/"), QStringList());
    stopApplication();
}

void DesktopHostTest::aListWithoutTheTourRemovesItsFiles() {
    QVERIFY(QFileInfo::exists(contentFile("welcome.png")));
    server_.answer("/list.json", R"({"save-hint": "save-hint.json"})");
    startApplication();
    for (const char* name : {"manifest.json", "welcome.png", "editor.png", "share.png", "badge.png"}) {
        QVERIFY2(!QFileInfo::exists(contentFile(name)), name);
    }
    QVERIFY(!QFileInfo::exists(contentFile("")));  // nor its folder
    stopApplication();
    QCOMPARE(StoredRows(DataDirectory()), QStringList({"save-hint 0"}));
}

void DesktopHostTest::aTooltipButtonReportsItsEventAndNavigates() {
    qputenv("XDG_DATA_HOME", secondDataHome_.path().toUtf8());
    startApplication();
    click("new-drawing-button");
    click("save-button");
    QTRY_COMPARE(shown_, QStringList({"tooltip at share-dialog-button: Saved. Send it to someone?"}));
    QVERIFY(!application_->window().shareDialog().isVisible());
    QPushButton* shareNow = nullptr;
    for (QPushButton* button : application_->window().findChildren<QPushButton*>()) {
        if (button->text() == "Share now") shareNow = button;
    }
    QVERIFY(shareNow);
    QTest::mouseClick(shareNow, Qt::LeftButton);
    // The button's event brings the "navigate" action, which opens the share dialog.
    QTRY_VERIFY(application_->window().shareDialog().isVisible());
    QVERIFY(log_.contains("Internal Event reported for SMID: save-hintIE: share-chosen"));
    stopApplication();
}

QTEST_MAIN(DesktopHostTest)
#include "desktop_host_test.moc"
