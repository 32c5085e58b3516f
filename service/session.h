#pragma once

#include "accounts/account_choice.h"
#include "accounts/account_login.h"
#include "accounts/account_store.h"
#include "core/main_window_environment.h"
#include "core/run_state.h"
#include "platform/http/http_client.h"
#include "platform/ui/seams.h"
#include "service/service_hosts.h"
#include "service/service_pages.h"
#include "service/session_access.h"
#include "service/session_window.h"

// The session with the service: which stored account is chosen, a session
// that still works for it, or a new login (the dialog as often as the
// service refuses), the account's data-limit figures, and the service's pages
// opened for the user. Its figures are the main window's RunState; the windows
// are reached through SessionWindow only. The account dialog shows and
// changes the choice and logs in through it (AccountLogin); the upload run
// sees it as SessionAccess.
class Session final : public AccountLogin, public SessionAccess {
public:
    struct Parts {
        RunState& state;
        MainWindowEnvironment& window;
        SessionWindow& windows;
        platform::Seams seams;
        platform::HttpClient& login; // HTTPlogin
        platform::HttpClient& test;  // HTTPtest
        platform::HttpClient& limit; // HTTPlimit
        AccountStore& accounts;
        const ServiceHosts& hosts; // of the service's pages
    };

    // Loads the stored accounts and chooses the default one.
    explicit Session(Parts parts);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The stored accounts in slot order and the one chosen, which the
    // session logs in; the account dialog shows and changes it.
    AccountChoice& accountChoice() { return choice_; }
    const AccountChoice& accountChoice() const { return choice_; }

    // A session for the target: the chosen account keeps one that still
    // works; a new account logs in under the nick the user types. True when
    // a session exists afterwards.
    bool PrihlasUzivatele(LoginTarget target);
    bool PrihlasUzivatele() override { return PrihlasUzivatele(LoginTarget::chosenAccount()); }
    // The same, with the nick the session belongs to.
    std::optional<QString> logIn(LoginTarget target) override;

    // Fetches and shows the figures; without a session it logs in instead,
    // which fetches them itself. True when the figures were fetched now.
    bool NactiDatovyLimit() override;

    // Whether the last login or fetch of the figures that failed has told the
    // user why (the service could not be reached, the nick cannot be sent):
    // a caller that stops then adds no message of its own. False after a
    // cancelled login dialog and after an answer without the figures.
    bool failureReported() const override { return failureReported_; }

    // The address of a page of the service; a page that acts for the user
    // refreshes a session first unless bezObnovy (the login itself, which is
    // making one). Empty when the kind cannot be given now.
    QString OdkazSluzby(PageKind kind, bool bezObnovy);
    // The page in the user's browser, with the window busy meanwhile.
    void OtevriOdkaz(PageKind kind) override;

    // The redirect of HTTPlogin: takes the session identifier from the
    // location. An unreadable location is not accepted, so the request fails
    // as a broken answer does.
    bool HTTPloginRedirect(const QByteArray& location);

    static inline const QString kLoginRefused = QStringLiteral("Přihlášení se nezdařilo.");

private:
    enum class Check { Done, Aborted };
    // Empties Sessid when the service no longer knows it. Aborted: the
    // program is ending, and the caller stops without another word.
    Check checkSession();
    bool ending() const;
    // The failed fetch's message and the footer's reload link.
    void showLimitFailure(const QString& text);
    void sendLogin(const QString& nick, const QString& password);
    void remember(int slot, const QString& password);
    void showError(const QString& text);

    Parts p_;
    AccountChoice choice_;
    bool renewingSession_ = false; // a login after a refused limit fetch is under way
    bool addingAccount_ = false;   // PrihlasUzivatele(N): the session is not the chosen account's
    bool failureReported_ = false;
};
