/*
 * Answers the program's messages from an ordered list of rules and keeps a log of what was shown.
 * One mutex guards the rules, the default reply, the look callback and the log. A modal message is
 * logged and matched under that mutex, then the callback runs and the answer is built with it
 * released. Rules and replies have to be set before the message they are meant for.
 */
#include "ScriptedUser.h"

#include "base/UiUtils.h"

#include <algorithm>

namespace orvella::test {

std::shared_ptr<ScriptedUser> ScriptedUser::install()
{
    auto user = std::make_shared<ScriptedUser>();
    UiUtils::setUserDialogs(user);
    return user;
}

ScriptedUser &ScriptedUser::current()
{
    // The cast yields null both for an empty slot and for dialogs of another kind, so either is
    // replaced by a new scripted user.
    std::shared_ptr<ScriptedUser> user = std::dynamic_pointer_cast<ScriptedUser>(UiUtils::userDialogs());
    if (!user)
        user = install();
    // The presenter slot keeps it alive until the next test installs another.
    return *user;
}

void ScriptedUser::answer(const QString &titleOrTextPart, const Reply &reply)
{
    const std::lock_guard lock(m_mutex);
    // Rules are tried in the order added, so an earlier match hides a later one; an empty part
    // occurs in every title and hides all rules after it.
    m_rules.push_back({titleOrTextPart, {reply}});
}

void ScriptedUser::answerInTurn(const QString &titleOrTextPart, std::vector<Reply> replies)
{
    // showModal takes index 0 at least, so a rule without replies would read past the end of its
    // vector.
    if (replies.empty())
        return;
    const std::lock_guard lock(m_mutex);
    m_rules.push_back({titleOrTextPart, std::move(replies)});
}

void ScriptedUser::setDefaultReply(const Reply &reply)
{
    const std::lock_guard lock(m_mutex);
    m_defaultReply = reply;
}

void ScriptedUser::setWhileShown(std::function<void(const Message &)> look)
{
    const std::lock_guard lock(m_mutex);
    m_whileShown = std::move(look);
}

std::vector<ScriptedUser::Shown> ScriptedUser::shown() const
{
    const std::lock_guard lock(m_mutex);
    return m_shown;
}

std::vector<ScriptedUser::Shown> ScriptedUser::shownTitled(const QString &title) const
{
    const std::lock_guard lock(m_mutex);
    std::vector<Shown> found;
    for (const Shown &shown : m_shown) {
        if (shown.message.title == title)
            found.push_back(shown);
    }
    return found;
}

std::size_t ScriptedUser::shownCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_shown.size();
}

UserDialogs::Answer ScriptedUser::showModal(const Message &message)
{
    Reply reply;
    std::function<void(const Message &)> look;
    {
        const std::lock_guard lock(m_mutex);
        // Logged before the look runs, so the look already finds this message in shown().
        m_shown.push_back({message, message.buttons(), true});
        reply = m_defaultReply;
        for (Rule &rule : m_rules) {
            if (message.title.contains(rule.part) || message.text.contains(rule.part)) {
                // With two replies, the first, second and third matching messages take indexes 0,
                // 1 and 1.
                reply = rule.replies[std::min(rule.used, rule.replies.size() - 1)];
                ++rule.used;
                break;
            }
        }
        look = m_whileShown;
    }
    // Outside the lock: the look may show further messages.
    if (look)
        look(message);

    Answer answer;
    answer.option = reply.option;
    answer.ticked = !message.checkBoxCaption.isNull() && reply.ticked;
    // A null inputText leaves the answer's text untouched. An empty but non-null reply text
    // empties the field, while a null one keeps its initial text.
    if (!message.inputText.isNull())
        answer.text = reply.text.isNull() ? message.inputText : reply.text;
    return answer;
}

void ScriptedUser::showNonModal(const Message &message)
{
    const std::lock_guard lock(m_mutex);
    m_shown.push_back({message, message.buttons(), false});
}

} // namespace orvella::test
