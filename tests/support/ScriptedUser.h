#pragma once

#include "base/UserDialogs.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orvella::test {

// The stand-in for the person at the screen: records every message the program shows and
// answers each question from a table the test sets, so no test waits on a real dialog.
//
// An answer is chosen by the first rule whose text occurs in the message's title or text;
// without one, the default answer: the first button (OK or Yes), the box unticked, the field's
// text unchanged. The test kit installs a fresh one for every test (current()).
//
// The program calls it on the GUI thread; the test may read and set it from any thread.
class ScriptedUser : public UserDialogs
{
public:
    struct Reply
    {
        int option = 0;
        bool ticked = false;
        QString text; // null: leave the field's initial text
    };

    // One message as it was shown.
    struct Shown
    {
        Message message;
        QStringList buttons; // the texts of the buttons shown, in their order
        bool modal = true;
    };

    // Installs a new scripted user as the presenter of every message.
    static std::shared_ptr<ScriptedUser> install();
    // The scripted user that is installed now; a test's first call installs one when none is.
    static ScriptedUser &current();

    void answer(const QString &titleOrTextPart, const Reply &reply);
    // The matching messages get the replies in turn; the last one answers every later one.
    void answerInTurn(const QString &titleOrTextPart, std::vector<Reply> replies);
    void setDefaultReply(const Reply &reply);
    // Runs while a modal message is open, before it is answered: a test looks around here.
    void setWhileShown(std::function<void(const Message &)> look);

    std::vector<Shown> shown() const;
    // The messages shown with exactly this title, in their order.
    std::vector<Shown> shownTitled(const QString &title) const;
    std::size_t shownCount() const;

    Answer showModal(const Message &message) override;
    void showNonModal(const Message &message) override;

private:
    struct Rule
    {
        QString part;
        std::vector<Reply> replies; // never empty
        std::size_t used = 0;
    };

    mutable std::mutex m_mutex;
    std::vector<Rule> m_rules;
    Reply m_defaultReply;
    std::function<void(const Message &)> m_whileShown;
    std::vector<Shown> m_shown;
};

} // namespace orvella::test
