#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvella {

class RegistrationDataModel;

// The checks of the new-account screen, the creation of the account (or, after "Back", the
// update of the one this dialog made), its password and the login that follows. Outcomes are
// propertyChange of NEW_ACCOUNT_SETUP.
//
// GUI thread. The checks of the typed values run there; the service requests run on a background
// task, busy bracketing it, and the boxes and outcome follow on the GUI thread.
class NewAccountSetupController : public QObject
{
    Q_OBJECT

public:
    static constexpr char NEW_ACCOUNT_SETUP[] = "new_account_setup";

    // The form's keys in the screen's order, and which may stay empty.
    static const QStringList &fieldKeys();
    static bool isRequired(const QString &key);

    // The model is not owned and outlives the controller.
    explicit NewAccountSetupController(RegistrationDataModel &model, QObject *parent = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }

    // Stores every field's text as typed under its key.
    void saveAllTextfields(const QMap<QString, QString> &fields);
    void checkRegistrationInput(const QMap<QString, QString> &fields);
    void cancel();

    bool isBusy() const { return m_busy; }

    // Null when the text passes the local checks (fields, phone, state, e-mail, password), else
    // the warning's title; the text goes into the out parameter.
    QString localCheck(QString *warning) const;

Q_SIGNALS:
    void propertyChange(const QString &sender, const QString &outcome);
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);
    QString value(const char *key) const;

    RegistrationDataModel &m_model;
    QWidget *m_owner = nullptr;
    bool m_accountCreated = false;
    bool m_busy = false;
};

} // namespace orvella
