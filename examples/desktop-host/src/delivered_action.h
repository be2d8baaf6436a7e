// One action the library handed to PerformAction, with what the host worked out about it.
#ifndef DESKTOP_HOST_DELIVERED_ACTION_H
#define DESKTOP_HOST_DELIVERED_ACTION_H

#include <QJsonObject>
#include <QMetaType>
#include <QString>

struct DeliveredAction {
    QJsonObject action;  // the action as delivered: "type" and the members of its kind
    QString text;        // the text that accompanied the reported event ("" for "sm_init"/"sm_end")
    QString smid;        // the experience it belongs to, "" when the host cannot tell

    QString type() const { return action.value("type").toString(); }
    // The content the action names: its "file" (a URL, or the local copy the library put in its
    // place), else its "manifest"; "" when it names none.
    QString contentReference() const;
};
Q_DECLARE_METATYPE(DeliveredAction)

// The "SM_ID" of a response text, "" when it has none (the library judges the rest).
QString responseSmid(const QByteArray& response);

#endif  // DESKTOP_HOST_DELIVERED_ACTION_H
