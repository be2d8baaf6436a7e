#include "action_presenter.h"

#include <QApplication>
#include <QJsonArray>
#include <QTimer>

#include "experience_client.h"
#include "main_window.h"

namespace {

constexpr int kToastMilliseconds = 8000;

}  // namespace

ActionPresenter::ActionPresenter(ExperienceClient& client, MainWindow& window)
    : QObject(&window), client_(client), window_(window) {
    connect(&client_, &ExperienceClient::actionDelivered, this, &ActionPresenter::present);
}

void ActionPresenter::present(const DeliveredAction& delivered) {
    const QString type = delivered.type();
    if (type == "coachmark") return showBubble(Bubble::Kind::Coachmark, delivered);
    if (type == "tooltip") return showBubble(Bubble::Kind::Tooltip, delivered);
    if (type == "toast") return showBubble(Bubble::Kind::Toast, delivered);
    if (type == "navigate") return window_.navigate(delivered.action.value("target").toString(), "action");
    emit client_.logged("Not shown: an action of a type this application has no UI for: " + type);
}

void ActionPresenter::showBubble(Bubble::Kind kind, const DeliveredAction& delivered) {
    const QJsonObject& action = delivered.action;
    QWidget* anchor =
        kind == Bubble::Kind::Toast ? window_.centralWidget() : findAnchor(action.value("anchor").toString());
    if (!anchor) {
        emit client_.logged("Not shown: no widget \"" + action.value("anchor").toString() + "\" on screen");
        return;
    }
    const QString title = action.value(kind == Bubble::Kind::Coachmark ? "title" : "text").toString();
    auto* bubble =
        new Bubble(kind, anchor, title, action.value("body").toString(), action.value("buttons").toArray());
    const QString smid = delivered.smid;
    connect(bubble, &Bubble::buttonPressed, this, [this, smid](const QString& event, const QString& label) {
        client_.reportActionEvent(smid, event, "button=" + label);
    });

    // The picture is the local copy: the action names it once the library knows of the download,
    // and until then names the URL, whose copy may still be on its way.
    const QString reference = delivered.contentReference();
    if (!reference.isEmpty()) {
        const QString local = client_.localCopy(reference);
        if (!local.isEmpty()) {
            bubble->setPicture(local);
        } else {
            QPointer<Bubble> waiting(bubble);
            connect(&client_, &ExperienceClient::contentReady, bubble,
                    [waiting, reference](const QString& href, const QString& localPath) {
                        if (waiting && href == reference) waiting->setPicture(localPath);
                    });
        }
    }
    if (kind == Bubble::Kind::Toast) QTimer::singleShot(kToastMilliseconds, bubble, &QWidget::close);
    // One coachmark at a time: the next stop of a tour replaces the last.
    if (kind == Bubble::Kind::Coachmark) {
        for (const QPointer<Bubble>& earlier : shown_) {
            if (earlier && earlier->kind() == Bubble::Kind::Coachmark) earlier->close();
        }
    }
    bubble->place();
    bubble->show();
    shown_ << bubble;
    emit bubbleShown(bubble);
}

// The visible widget of that object name, in the main window or another of the application's
// windows (the share dialog).
QWidget* ActionPresenter::findAnchor(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (top->objectName() == name) return top;
        for (QWidget* widget : top->findChildren<QWidget*>(name)) {
            if (widget->isVisible()) return widget;
        }
    }
    return nullptr;
}
