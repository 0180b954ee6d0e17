#pragma once

#include "base/Question.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace orvella {

// The questions and messages of the import and of the background generator, asked from any
// thread: on the GUI thread at once, elsewhere through UiUtils::invokeAndWait, the caller waiting
// for the answer. The question itself is copied into the hand-off, so a wait that ends early (the
// waiting thread was asked to stop) leaves nothing dangling. Callers hold no lock of a record or
// of the generator while they ask.
class ImportDialogs
{
public:
    ImportDialogs() = delete;

    // The answer, or none (CLOSED_OPTION, with waited false) when the wait failed; the failure
    // is printed as " COULD NOT WAIT " and its text.
    static UserDialogs::Answer ask(const Question &question, bool *waited = nullptr);
    // An option dialog with the buttons, the initial one preselected.
    static int askOption(QWidget *parent,
                         const QString &text,
                         const QString &title,
                         int messageKind,
                         const QStringList &buttons,
                         int initialButton,
                         bool *waited = nullptr);

    // The two messages of a file that could not be taken into the project, as the import and the
    // generator both show them: the file (its absolute path) is corrupt or no image, or too big
    // for the memory the program has.
    static QString badImageText(const QString &file);
    static QString imageTooBigText(const QString &file);
};

} // namespace orvella
