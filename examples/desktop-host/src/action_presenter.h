// Turns the actions the library delivers into UI: "coachmark" and "tooltip" bubbles at the widget
// their "anchor" names (its object name), "toast" notes, and "navigate" to a page. A button of an
// action reports its "event" to the action's experience with ReportInternalEvent.
#ifndef DESKTOP_HOST_ACTION_PRESENTER_H
#define DESKTOP_HOST_ACTION_PRESENTER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "bubble.h"
#include "delivered_action.h"

class ExperienceClient;
class MainWindow;

class ActionPresenter : public QObject {
    Q_OBJECT
public:
    ActionPresenter(ExperienceClient& client, MainWindow& window);

    // Every bubble shown so far, in order; an entry is null once its bubble has closed.
    const QList<QPointer<Bubble>>& shown() const { return shown_; }

signals:
    void bubbleShown(Bubble* bubble);

private:
    void present(const DeliveredAction& delivered);
    void showBubble(Bubble::Kind kind, const DeliveredAction& delivered);
    QWidget* findAnchor(const QString& name) const;

    ExperienceClient& client_;
    MainWindow& window_;
    QList<QPointer<Bubble>> shown_;
};

#endif  // DESKTOP_HOST_ACTION_PRESENTER_H
