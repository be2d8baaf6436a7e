#include "bubble.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* StyleOf(Bubble::Kind kind) {
    switch (kind) {
        case Bubble::Kind::Coachmark:
            return "Bubble { background: #1f3b63; border: 2px solid #f5c542; border-radius: 8px; }"
                   "QLabel { color: white; }";
        case Bubble::Kind::Tooltip:
            return "Bubble { background: #fff6c8; border: 1px solid #8a7a2a; border-radius: 4px; }"
                   "QLabel { color: #222; }";
        case Bubble::Kind::Toast:
            return "Bubble { background: #2d2d2d; border-radius: 6px; } QLabel { color: white; }";
    }
    return "";
}

}  // namespace

Bubble::Bubble(Kind kind, QWidget* anchor, const QString& title, const QString& body,
               const QJsonArray& buttons)
    : QFrame(anchor->window()), kind_(kind), anchor_(anchor), title_(title) {
    setObjectName(kind == Kind::Coachmark ? "coachmark" : kind == Kind::Tooltip ? "tooltip" : "toast");
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(StyleOf(kind));
    setMaximumWidth(kind == Kind::Tooltip ? 260 : 320);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* titleLabel = new QLabel(title);
    titleLabel->setWordWrap(true);
    titleLabel->setStyleSheet("font-weight: bold;");
    heading->addWidget(titleLabel, 1);
    if (kind != Kind::Toast) {
        auto* close = new QToolButton;
        close->setObjectName("close");
        close->setText(QStringLiteral("\u00d7"));
        connect(close, &QToolButton::clicked, this, &QWidget::close);
        heading->addWidget(close, 0, Qt::AlignTop);
    }
    layout->addLayout(heading);
    if (!body.isEmpty()) {
        auto* bodyLabel = new QLabel(body);
        bodyLabel->setWordWrap(true);
        layout->addWidget(bodyLabel);
    }
    picture_ = new QLabel;
    picture_->setObjectName("picture");
    picture_->hide();
    layout->addWidget(picture_);
    if (!buttons.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        for (const QJsonValue& button : buttons) {
            const QString label = button["label"].toString(), event = button["event"].toString();
            auto* push = new QPushButton(label);
            connect(push, &QPushButton::clicked, this, [this, label, event] {
                if (!event.isEmpty()) emit buttonPressed(event, label);
                close();
            });
            row->addWidget(push);
        }
        layout->addLayout(row);
    }
    anchor->installEventFilter(this);
}

bool Bubble::setPicture(const QString& localPath) {
    QPixmap pixmap(localPath);
    if (pixmap.isNull()) return false;
    picture_->setPixmap(pixmap);
    picture_->show();
    picturePath_ = localPath;
    place();
    return true;
}

void Bubble::place() {
    if (!anchor_) return;
    adjustSize();
    QWidget* area = parentWidget();
    QPoint at;
    if (kind_ == Kind::Toast) {
        at = anchor_->mapTo(area, QPoint(anchor_->width() - width() - 16, anchor_->height() - height() - 16));
    } else {
        // Below the anchor where it fits, else above it, else just inside its top left corner;
        // centred on a wide anchor (a toolbar), near the left end of a narrow one.
        const int x = anchor_->width() > 2 * width() ? (anchor_->width() - width()) / 2 : 12;
        const QPoint below = anchor_->mapTo(area, QPoint(x, anchor_->height() + 6));
        const QPoint above = anchor_->mapTo(area, QPoint(x, -height() - 6));
        at = below.y() + height() <= area->height() ? below
             : above.y() >= 0                       ? above
                                                    : anchor_->mapTo(area, QPoint(16, 16));
    }
    at.setX(qBound(0, at.x(), qMax(0, area->width() - width())));
    at.setY(qBound(0, at.y(), qMax(0, area->height() - height())));
    move(at);
    raise();
}

bool Bubble::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_) {
        if (event->type() == QEvent::Hide && kind_ != Kind::Toast) close();
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) place();
    }
    return QFrame::eventFilter(watched, event);
}
