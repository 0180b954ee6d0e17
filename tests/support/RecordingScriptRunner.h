#pragma once

#include "browser/ScriptRunner.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace orvella::test {

// A script runner that records every script and answers from a table of script to text; a
// script the table lacks goes to the page given, or gets "" (the page wrote nothing) without
// one. Any thread.
class RecordingScriptRunner : public ScriptRunner
{
public:
    explicit RecordingScriptRunner(ScriptRunner *page = nullptr)
        : m_page(page)
    {}

    QString runJS(const QString &script) override
    {
        QString answer("");
        {
            const QMutexLocker lock(&m_mutex);
            m_scripts.append(script);
            const auto found = m_answers.constFind(script);
            if (found != m_answers.constEnd())
                return *found;
        }
        return m_page ? m_page->runJS(script) : answer;
    }

    void answer(const QString &script, const QString &text)
    {
        const QMutexLocker lock(&m_mutex);
        m_answers.insert(script, text);
    }
    QStringList scripts() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_scripts;
    }
    void clearScripts()
    {
        const QMutexLocker lock(&m_mutex);
        m_scripts.clear();
    }

private:
    ScriptRunner *m_page; // not owned
    mutable QMutex m_mutex;
    QMap<QString, QString> m_answers;
    QStringList m_scripts;
};

} // namespace orvella::test
