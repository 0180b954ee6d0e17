/*
 * Builds a dialog message piece by piece, shows it and waits for the answer. The setters write
 * into one stored message and return the question itself, so that calls can be chained. ask passes
 * the message to UiUtils, and answer wraps ask for callers that do not handle a failed wait.
 * askForName repeats ask on a copy of the question until a name is accepted or the person gives
 * up.
 */
#include "base/Question.h"

#include "base/Console.h"
#include "base/PlainText.h"

namespace orvella {

Question::Question(QWidget *parent, const QString &title, const QString &text)
{
    m_message.parent = parent;
    m_message.title = title;
    m_message.text = text;
}

Question
Question::cancelOrContinue(QWidget *parent, const QString &title, const QString &text, int messageKind)
{
    // The setters return a reference to this temporary, which is copied into the result before the
    // temporary ends. Buttons count from 0, so a default of 1 is "Continue".
    return Question(parent, title, text)
        .kind(messageKind)
        .buttons({QStringLiteral("Cancel"), QStringLiteral("Continue")})
        .defaultButton(1);
}

Question
Question::forName(QWidget *parent, const QString &title, const QString &prompt, const QString &initialName)
{
    return Question(parent, title, prompt)
        .kind(UserDialogs::QUESTION_MESSAGE)
        .options(UserDialogs::OK_CANCEL_OPTION)
        .field(initialName);
}

Question &Question::over(QWidget *parent)
{
    m_message.parent = parent;
    return *this;
}

Question &Question::kind(int messageKind)
{
    m_message.messageKind = messageKind;
    return *this;
}

Question &Question::options(int optionKind)
{
    m_message.optionKind = optionKind;
    return *this;
}

Question &Question::buttons(const QStringList &texts)
{
    m_message.buttonTexts = texts;
    return *this;
}

Question &Question::defaultButton(int index)
{
    m_message.initialButton = index;
    return *this;
}

Question &Question::icon(const QIcon &icon)
{
    m_message.icon = icon;
    return *this;
}

Question &Question::checkBox(const QString &caption)
{
    m_message.checkBoxCaption = orEmpty(caption);
    return *this;
}

Question &Question::doNotShowAgain()
{
    return checkBox(QStringLiteral("Don't show this message again"));
}

Question &Question::field(const QString &initialText)
{
    m_message.inputText = orEmpty(initialText);
    return *this;
}

Question &Question::list(const QString &text)
{
    m_message.listText = text;
    return *this;
}

Question &Question::centredIn(const std::optional<QRect> &screen)
{
    m_message.screen = screen;
    return *this;
}

Question &Question::scrolling(int height)
{
    m_message.scrollHeight = height;
    return *this;
}

Question &Question::withoutWindow()
{
    m_nullParent = UiUtils::NullParent::NoWindow;
    return *this;
}

IoResult<UserDialogs::Answer> Question::ask() const
{
    // The rule for a null parent travels beside the message, not in it, so code that takes only
    // message() does not get it.
    return UiUtils::askAndWait(m_message, m_nullParent);
}

UserDialogs::Answer Question::answer() const
{
    const IoResult<UserDialogs::Answer> answer = ask();
    if (answer)
        return answer.value();
    Console::log(QStringLiteral(" COULD NOT WAIT TO SHOW A MESSAGE IN THE UiUtils CLASS ")
                 + answer.errorMessage());
    return UserDialogs::Answer();
}

NameCheck::NameCheck(Refusal refusal)
    : m_refusal(std::move(refusal))
{}

NameCheck &NameCheck::toldIn(const QString &title)
{
    m_refusalTitle = title;
    return *this;
}

NameCheck &NameCheck::trimmed()
{
    m_trimmed = true;
    return *this;
}

std::optional<UserDialogs::Answer> askForName(const Question &question, const NameCheck &check)
{
    // The copy is what gets changed between rounds; the question passed in stays as the pattern to
    // return to.
    Question asked = question;
    for (;;) {
        const IoResult<UserDialogs::Answer> answer = asked.ask();
        // A failed wait ends the loop just as a cancelled dialog does, and nothing is logged here,
        // unlike in answer().
        if (!answer || answer.value().option != 0 || answer.value().text.isNull())
            return std::nullopt;
        UserDialogs::Answer named = answer.value();
        // Trimming comes before the check, so the name judged is exactly the name returned.
        if (check.m_trimmed)
            named.text = named.text.trimmed();
        // Null and empty differ here: null accepts the name, while an empty reason still refuses
        // it.
        const QString refusal = check.m_refusal ? check.m_refusal(named.text) : QString();
        if (refusal.isNull())
            return named;
        // Starting from the original again drops the reason and the text of an earlier round,
        // which would otherwise linger when the next refusal has no words.
        asked = question;
        if (!check.m_refusalTitle.isNull()) {
            UiUtils::showMessageAndWait(
                question.message().parent, refusal, check.m_refusalTitle, UserDialogs::INFORMATION_MESSAGE);
        } else if (!refusal.isEmpty()) {
            // If "a/b" is refused with "No slashes", the next round shows "No slashes" as the
            // prompt and a/b in the field.
            asked.field(named.text);
            asked.m_message.text = refusal;
        }
    }
}

} // namespace orvella
