/*
 * Builds a modeless-capable dialog whose one action copies the read-only link to the clipboard.
 */
#include "share_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ShareDialog::ShareDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("share-dialog");
    setWindowTitle(tr("Share"));
    resize(460, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Anyone with the link can view this drawing.")));
    auto* link = new QLineEdit("https://draw.zentu.example/d/7f3a9c");
    link->setReadOnly(true);
    layout->addWidget(link);
    auto* share = new QPushButton(tr("Copy link"));
    share->setObjectName("share-button");
    // The layout gives the dialog ownership of the field, so the captured pointer stays valid
    // while the button can be clicked.
    connect(share, &QPushButton::clicked, this,
            [link] { QGuiApplication::clipboard()->setText(link->text()); });
    layout->addWidget(share, 0, Qt::AlignLeft);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role; reject() hides the dialog and emits rejected(), on which
    // MainWindow re-enters the page underneath.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
