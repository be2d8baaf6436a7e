#include "debug_panel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "experience_client.h"

DebugPanel::DebugPanel(ExperienceClient& client, QWidget* parent)
    : QDockWidget(tr("Experiences"), parent), client_(client) {
    setObjectName("debug-panel");
    setMinimumWidth(380);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    auto* folder = new QLabel(tr("Database and content: %1").arg(client.dataDirectory()));
    folder->setWordWrap(true);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(folder);
    experiences_ = new QTreeWidget;
    experiences_->setHeaderLabels({tr("Experience"), tr("Verdict"), tr("Awaiting"), tr("Sessions")});
    experiences_->setRootIsDecorated(false);
    layout->addWidget(experiences_, 1);
    log_ = new QPlainTextEdit;
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(500);
    layout->addWidget(log_, 1);
    setWidget(body);

    connect(&client_, &ExperienceClient::experiencesChanged, this, &DebugPanel::refresh);
    connect(&client_, &ExperienceClient::logged, log_, &QPlainTextEdit::appendPlainText);
}

void DebugPanel::refresh() {
    experiences_->clear();
    for (const QJsonValue& description : client_.describeAll()) {
        const QJsonObject verdict = description["verdict"].toObject();
        const QString failed = verdict.value("failedRule").toString();
        // A valid experience names its one caveat too: another experience takes its last context.
        const QString shown = verdict.value("valid").toBool()
                                  ? (failed.isEmpty() ? tr("valid") : tr("valid, but ") + failed)
                                  : tr("not valid: ") + failed;
        const QJsonObject machine = description["stateMachine"].toObject();
        const QJsonObject limits = description["limits"].toObject();
        const QString sessions = QString("%1 of %2")
                                     .arg(description["counters"]["ExpSessionCount"].toInt())
                                     .arg(limits.value("TotalSessionsCount").toInt());
        auto* row = new QTreeWidgetItem(
            {description["smid"].toString(), shown,
             machine.isEmpty() ? tr("(no machine)") : machine.value("awaiting").toString(), sessions});
        row->setToolTip(
            1, QString::fromUtf8(QJsonDocument(description.toObject()).toJson(QJsonDocument::Indented)));
        experiences_->addTopLevelItem(row);
    }
    for (int column = 0; column < experiences_->columnCount(); ++column)
        experiences_->resizeColumnToContents(column);
}
