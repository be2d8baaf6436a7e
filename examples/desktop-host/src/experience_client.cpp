#include "experience_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QThread>
#include <utility>

#include <boost/make_shared.hpp>

#include "experimentation/ExperimentationSDK.h"

namespace {

QJsonDocument ParseDescription(const std::string& description) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(description));
}

void RequireGuiThread(const char* operation) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        qFatal("%s called off the GUI thread: the SDK takes one call at a time, on the GUI thread",
               operation);
    }
}

}  // namespace

// Every SDK call goes through here, on the GUI thread, one at a time.
template <typename Operation>
auto ExperienceClient::call(const char* operation, const QString& smidInHand, bool intake, Operation&& run) {
    enterCall(operation, smidInHand, intake);
    const auto result = run(*sdk_);
    leaveCall();
    return result;
}

ExperienceClient::ExperienceClient(const QString& dataDirectory, const QUrl& location, QObject* parent)
    : QObject(parent),
      dataDirectory_(dataDirectory),
      downloads_(QDir(dataDirectory).filePath("content"), location),
      feed_(location) {
    QDir().mkpath(dataDirectory_);
    host_ = boost::make_shared<DesktopHost>(dataDirectory_, static_cast<HostInbox&>(*this));

    connect(&feed_, &ExperienceFeed::listArrived, this, [this](const QByteArray& list) {
        // Reconciled first: the stored experiences the service no longer lists lose their content
        // and rows now; the responses that follow are all listed ones.
        call("SMIDListResponse", QString(), false, [&](experimentation::ExperimentationSDK& sdk) {
            return sdk.SMIDListResponse(list.constData());
        });
    });
    connect(&feed_, &ExperienceFeed::responseArrived, this, [this](const QByteArray& response) {
        call("HandleExpResponse", responseSmid(response), true,
             [&](experimentation::ExperimentationSDK& sdk) {
                 return sdk.HandleExpResponse(response.constData(), false);
             });
    });
    connect(&feed_, &ExperienceFeed::failed, this, [this](const QString& what, const QString& reason) {
        emit logged("Not fetched: " + what + ": " + reason);
    });
    connect(&feed_, &ExperienceFeed::finished, this, [this] {
        feedDone_ = true;
        if (!context_.isEmpty()) enterContext(context_);
        checkSettled();
    });

    connect(&downloads_, &ContentDownloads::downloaded, this,
            [this](const QString& href, const QString& localPath, bool announce) {
                // From the event loop: the SendExtensionCommand that asked for it returned long ago.
                if (announce) {
                    const QByteArray notification =
                        QJsonDocument(QJsonObject{{"href", href}, {"localPath", localPath}})
                            .toJson(QJsonDocument::Compact);
                    call("FileDownloadCompleteNotification", QString(), false,
                         [&](experimentation::ExperimentationSDK& sdk) {
                             return sdk.FileDownloadCompleteNotification(notification.constData());
                         });
                }
                emit contentReady(href, localPath);
            });
    connect(&downloads_, &ContentDownloads::failed, this, [this](const QString& href, const QString& reason) {
        emit logged("Not downloaded: " + href + ": " + reason);
    });
    connect(&downloads_, &ContentDownloads::idle, this, &ExperienceClient::checkSettled);
}

ExperienceClient::~ExperienceClient() {
    if (sdk_) {
        call("SaveUserData", QString(), false,
             [](experimentation::ExperimentationSDK& sdk) { return sdk.SaveUserData(); });
        sdk_.reset();
    }
}

void ExperienceClient::start() {
    // The constructor replays every stored experience, host calls included, before it returns.
    enterCall("ExperimentationSDK", QString(), true);
    sdk_ = std::make_unique<experimentation::ExperimentationSDK>(host_);
    leaveCall();
    feed_.fetch();
}

void ExperienceClient::enterContext(const QString& context) {
    context_ = context;
    if (!feedDone_ || !sdk_) return;
    // The "sm_end" actions this delivers belong to the experience whose machine ends here.
    const std::string name = context.toStdString();
    call("SetContext", experienceEndingOn(context), false,
         [&](experimentation::ExperimentationSDK& sdk) { return sdk.SetContext(name); });
}

void ExperienceClient::reportPageEvent(const QString& event, const QString& text) {
    for (const QJsonValue& description : describeAll()) {
        if (!description["verdict"]["valid"].toBool()) continue;
        reportActionEvent(description["smid"].toString(), event, text);
    }
}

void ExperienceClient::reportActionEvent(const QString& smid, const QString& event, const QString& text) {
    if (!sdk_) return;
    const std::string id = smid.toStdString(), name = event.toStdString(), with = text.toStdString();
    call("ReportInternalEvent", smid, false,
         [&](experimentation::ExperimentationSDK& sdk) { return sdk.ReportInternalEvent(id, name, with); });
}

QJsonArray ExperienceClient::describeAll() const {
    RequireGuiThread("DescribeExperience");
    return sdk_ ? ParseDescription(sdk_->DescribeExperience("")).array() : QJsonArray();
}

QJsonObject ExperienceClient::describe(const QString& smid) const {
    RequireGuiThread("DescribeExperience");
    return sdk_ ? ParseDescription(sdk_->DescribeExperience(smid.toStdString())).object() : QJsonObject();
}

// SetContext offers the context to the machines in SMID order, and the first that ends takes it:
// the first whose awaited context is this one and its last.
QString ExperienceClient::experienceEndingOn(const QString& context) const {
    for (const QJsonValue& description : describeAll()) {
        const QJsonObject machine = description["stateMachine"].toObject();
        if (machine.value("awaiting").toString() == context &&
            machine.value("next").toInt() == machine.value("contexts").toArray().size() - 1) {
            return description["smid"].toString();
        }
    }
    return QString();
}

void ExperienceClient::enterCall(const char* operation, const QString& smidInHand, bool intake) {
    RequireGuiThread(operation);
    if (inCall_) qFatal("%s called from inside an SDK call: the library refuses it", operation);
    inCall_ = true;
    intakeCall_ = intake;
    smidInHand_ = smidInHand;
}

void ExperienceClient::leaveCall() {
    inCall_ = false;
    QStringList lines = std::exchange(logLines_, {});
    QList<DeliveredAction> shown;
    for (const DeliveredAction& action : std::exchange(received_, {})) {
        // "sm_init" actions come with no validity check: one of an experience that can no longer
        // complete in this session (a tour finished in an earlier one, an expired promotion, as
        // the start-up replay delivers them) is not shown.
        if (intakeCall_ && !action.smid.isEmpty()) {
            const QJsonObject verdict = describe(action.smid).value("verdict").toObject();
            if (!verdict.value("valid").toBool()) {
                lines << "Not shown: an action of " + action.smid +
                             ", which cannot complete in this session (" +
                             verdict.value("failedRule").toString() + ")";
                continue;
            }
        }
        shown << action;
    }
    // Queued, like everything the call leads to: the receivers run once this call has returned,
    // free to call the SDK.
    QMetaObject::invokeMethod(
        this,
        [this, lines, shown] {
            for (const QString& line : lines)
                emit logged(line);
            for (const DeliveredAction& action : shown)
                emit actionDelivered(action);
            emit experiencesChanged();
        },
        Qt::QueuedConnection);
}

void ExperienceClient::receiveCommand(const QString& command, const QByteArray& payload) {
    const QJsonObject request = QJsonDocument::fromJson(payload).object();
    const QString href = request.value("href").toString(), refKey = request.value("refKey").toString();
    // Only started here: every download finishes later, from the event loop.
    if (command == "DownloadFile") downloads_.fetch(href, refKey, true);
    if (command == "CacheExp") downloads_.fetch(href, refKey, false);
    if (command == "DeleteExp") downloads_.remove(href, refKey);
    logLines_ << command + " " + QString::fromUtf8(payload);
}

void ExperienceClient::receiveAction(const QByteArray& action, const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(action);
    if (!document.isObject()) {  // null: "EventActionMap" names an action that "AG" lacks
        logLines_ << "Not shown: an action that is not an object: " + QString::fromUtf8(action);
        return;
    }
    DeliveredAction delivered{document.object(), text, QString()};
    // PerformAction does not say whose action it is. An action with content belongs to the
    // experience that content was requested for ("refKey"); any other to the experience the
    // current call is about, when the host knows it.
    delivered.smid = downloads_.ownerOf(delivered.contentReference());
    if (delivered.smid.isEmpty()) delivered.smid = smidInHand_;
    received_ << delivered;
}

void ExperienceClient::receiveLog(const QString& line) {
    logLines_ << line;
}

void ExperienceClient::checkSettled() {
    const bool settledNow = isSettled();
    if (settledNow && !wasSettled_) emit settled();
    wasSettled_ = settledNow;
}
