// The one owner of the ExperimentationSDK object and the only code that calls it.
//
// Threading: every SDK call is made here, on the GUI thread (checked at each call). The library
// has no lock and allows one call at a time per object; its host calls (DesktopHost) need the GUI
// thread for anything they lead to on screen; and the network replies and timers that drive the
// calls are delivered on the GUI thread by its event loop, so calls are never concurrent.
//
// Re-entry: the library refuses an SDK call made from inside one of its host calls. The host
// calls therefore only record (commands, actions, log lines); everything that follows, UI and
// further SDK calls alike, happens after the SDK call has returned: actions reach the UI through
// queued signals, and downloads are reported from the event loop when they finish.
#ifndef DESKTOP_HOST_EXPERIENCE_CLIENT_H
#define DESKTOP_HOST_EXPERIENCE_CLIENT_H

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "content_downloads.h"
#include "delivered_action.h"
#include "desktop_host.h"
#include "experience_feed.h"

namespace experimentation {
class ExperimentationSDK;
}

class ExperienceClient : public QObject, private HostInbox {
    Q_OBJECT
public:
    // dataDirectory: where the database and the downloaded content live (the application passes
    // its QStandardPaths::AppDataLocation); location: where the experiences are fetched from.
    ExperienceClient(const QString& dataDirectory, const QUrl& location, QObject* parent = nullptr);
    // Closes the database (SaveUserData) and destroys the SDK, which makes no host call.
    ~ExperienceClient() override;

    // Constructs the SDK, which replays the stored experiences, then fetches the list and the
    // responses from the location and hands them in.
    void start();

    // The user entered a context: SetContext, once the start's responses have been handed in (a
    // context set before them would pass the experiences still on their way).
    void enterContext(const QString& context);
    // An event of the application's own ("editor-opened"), reported to every experience that can
    // still complete in this session: an experience used up in earlier sessions stays quiet.
    void reportPageEvent(const QString& event, const QString& text);
    // A button of a shown action: reported to the action's own experience, whatever its state.
    void reportActionEvent(const QString& smid, const QString& event, const QString& text);

    // DescribeExperience(""): every experience taken in during this run, in SMID order.
    QJsonArray describeAll() const;
    QJsonObject describe(const QString& smid) const;
    // The local copy of an action's content reference, "" until it is downloaded.
    QString localCopy(const QString& reference) const { return downloads_.localCopy(reference); }
    QString dataDirectory() const { return dataDirectory_; }
    // The start's responses are handed in and no download is in flight.
    bool isSettled() const { return feedDone_ && downloads_.isIdle(); }

signals:
    // Queued: these arrive from the event loop after the SDK call that caused them has returned.
    void actionDelivered(const DeliveredAction& action);
    void experiencesChanged();
    void logged(const QString& line);
    // A content download finished (reported to the library first, when it asked for it).
    void contentReady(const QString& href, const QString& localPath);
    void settled();

private:
    void receiveCommand(const QString& command, const QByteArray& payload) override;
    void receiveAction(const QByteArray& action, const QString& text) override;
    void receiveLog(const QString& line) override;

    template <typename Operation>
    auto call(const char* operation, const QString& smidInHand, bool intake, Operation&& run);
    void enterCall(const char* operation, const QString& smidInHand, bool intake);
    void leaveCall();
    QString experienceEndingOn(const QString& context) const;
    void checkSettled();

    QString dataDirectory_;
    boost::shared_ptr<DesktopHost> host_;
    std::unique_ptr<experimentation::ExperimentationSDK> sdk_;
    ContentDownloads downloads_;
    ExperienceFeed feed_;

    // The SDK call in progress, and what its host calls handed over.
    bool inCall_ = false;
    bool intakeCall_ = false;  // the constructor or HandleExpResponse: the "sm_init" actions
    QString smidInHand_;       // the experience the call is about, when the host knows it
    QList<DeliveredAction> received_;
    QStringList logLines_;

    QString context_;
    bool feedDone_ = false;
    bool wasSettled_ = false;
};

#endif  // DESKTOP_HOST_EXPERIENCE_CLIENT_H
