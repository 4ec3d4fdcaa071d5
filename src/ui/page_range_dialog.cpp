#include "ui/page_range_dialog.h"

#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <future>
#include <memory>

namespace fenwright::ui {

namespace {

// A line shown after the window was sized takes its room from the wrapped question above it, whose first line
// then goes out of sight: the window grows instead.
void growToFit(QDialog& dialog) {
    QLayout* layout = dialog.layout();
    layout->activate();
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog.width()) : layout->totalSizeHint().height();
    if (dialog.height() < needed) {
        dialog.resize(dialog.width(), needed);
    }
}

} // namespace

PageRangeDialog::PageRangeDialog(const itemlist::PageRangeQuestion& question, QWidget* parent)
    : QDialog(parent), m_lastPage(question.lastPage) {
    setWindowTitle(toQString(question.caption));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(toQString(question.text), this);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    m_start = new QLineEdit(this);
    m_end = new QLineEdit(this);
    for (QLineEdit* box : {m_start, m_end}) {
        box->setMaximumWidth(70);
    }
    m_ok = new QPushButton(u8q(u8"确定"), this);
    row->addWidget(new QLabel(u8q(u8"从"), this));
    row->addWidget(m_start);
    row->addWidget(new QLabel(u8q(u8"至"), this));
    row->addWidget(m_end);
    row->addStretch(1);
    row->addWidget(m_ok);
    layout->addLayout(row);
    m_message = new QLabel(this);
    m_message->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_message->setText(toQString(question.message));
    m_message->setVisible(!question.message.empty());
    layout->addWidget(m_message);
    connect(m_ok, &QPushButton::clicked, this, &PageRangeDialog::confirm);
}

void PageRangeDialog::confirm() {
    // Text that is not a number counts as page 0, which the check refuses.
    const itemlist::PageRange range{m_start->text().trimmed().toInt(), m_end->text().trimmed().toInt()};
    const std::string error = itemlist::pageRangeError(m_lastPage, range);
    if (!error.empty()) {
        m_message->setText(toQString(error));
        m_message->show();
        growToFit(*this);
        return;
    }
    m_message->hide();
    m_range = range;
    accept();
}

namespace {

// Answers the waiting thread exactly once, with "gave up" when the window never ran.
struct PendingAnswer {
    std::promise<std::optional<itemlist::PageRange>> promise;
    bool answered = false;
    void answer(std::optional<itemlist::PageRange> range) {
        if (!answered) {
            answered = true;
            promise.set_value(range);
        }
    }
    ~PendingAnswer() { answer(std::nullopt); }
};

std::optional<itemlist::PageRange> runDialog(QObject* context, const itemlist::PageRangeQuestion& question) {
    PageRangeDialog dialog(question, qobject_cast<QWidget*>(context));
    dialog.exec();
    return dialog.range();
}

} // namespace

itemlist::PageRangeAsk pageRangeAskOn(QObject* context) {
    QPointer<QObject> guarded(context);
    return [guarded](const itemlist::PageRangeQuestion& question) -> std::optional<itemlist::PageRange> {
        if (!guarded) {
            return std::nullopt;
        }
        if (QThread::currentThread() == guarded->thread()) {
            return runDialog(guarded.data(), question);
        }
        auto pending = std::make_shared<PendingAnswer>();
        auto future = pending->promise.get_future();
        // The call owns the only reference: dropped unrun (context gone), it answers "gave up".
        QMetaObject::invokeMethod(
            guarded.data(),
            [pending = std::move(pending), guarded, question] { pending->answer(runDialog(guarded.data(), question)); },
            Qt::QueuedConnection);
        return future.get();
    };
}

} // namespace fenwright::ui
