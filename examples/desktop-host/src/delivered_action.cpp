#include "delivered_action.h"

#include <QJsonDocument>

QString DeliveredAction::contentReference() const {
    const QJsonObject content = action.value("content").toObject();
    const QString file = content.value("file").toString();
    return file.isEmpty() ? content.value("manifest").toString() : file;
}

QString responseSmid(const QByteArray& response) {
    return QJsonDocument::fromJson(response).object().value("SM_ID").toString();
}
