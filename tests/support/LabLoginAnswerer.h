#pragma once

#include "support/UiDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <utility>

namespace orvella::test {

// Answers the program's real "Lab login" prompt each time a new one shows, as the photographer
// would: types the next entry's account number into the account field (left alone when the entry's
// is null) and its password, then clicks "Log in"; once the entries run out it clicks "Cancel".
// What each prompt showed before it was answered is kept. The prompt waits in a nested event loop,
// so a timer looks for it. Header only; GUI thread only.
class LabLoginAnswerer
{
public:
    struct Entry
    {
        QString accountNumber; // null: the field is not touched
        QString password;
    };

    // What one prompt showed.
    struct Seen
    {
        QString message;
        bool accountRow = false; // the "Account Number:" label and its field
        bool contactButton = false;
        QString accountNumber; // what the shown account field held
    };

    explicit LabLoginAnswerer(QList<Entry> entries)
        : m_entries(std::move(entries))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answer(); });
        m_timer.start();
    }

    const QList<Seen> &seen() const { return m_seen; }
    int answers() const { return int(m_seen.size()); }

private:
    static QLabel *labelOf(const QWidget *prompt, const QString &text)
    {
        for (QLabel *label : prompt->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return label;
        }
        return nullptr;
    }

    void answer()
    {
        QWidget *prompt = findWindow(QStringLiteral("Lab login"));
        if (!prompt || prompt == m_answered)
            return;
        m_answered = prompt;
        QLineEdit *password = prompt->findChild<QLineEdit *>(QStringLiteral("pwfield"));
        QLineEdit *account = nullptr;
        for (QLineEdit *field : prompt->findChildren<QLineEdit *>()) {
            if (field != password && field->isVisible())
                account = field;
        }
        Seen seen;
        const QList<QLabel *> labels = prompt->findChildren<QLabel *>();
        if (!labels.isEmpty())
            seen.message = labels.first()->text();
        seen.accountRow = account && labelOf(prompt, QStringLiteral("Account Number:"));
        seen.contactButton = findButton(prompt, QStringLiteral("Lab Contact Info")) != nullptr;
        seen.accountNumber = account ? account->text() : QString();
        m_seen.append(seen);

        if (m_seen.size() > m_entries.size()) {
            clickButton(prompt, QStringLiteral("Cancel"));
            return;
        }
        const Entry &entry = m_entries.at(m_seen.size() - 1);
        if (!entry.accountNumber.isNull())
            typeInto(account, entry.accountNumber);
        typeInto(password, entry.password);
        clickButton(prompt, QStringLiteral("Log in"));
    }

    QList<Entry> m_entries;
    QList<Seen> m_seen;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
};

} // namespace orvella::test
