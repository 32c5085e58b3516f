#pragma once

#include "accounts/account_login.h"
#include "accounts/account_store.h"
#include "core/main_window_environment.h"
#include "core/run_state.h"
#include "platform/http/http_client.h"
#include "platform/ui/seams.h"
#include "service/session_window.h"

// The session with the service: keeps one that still works for the chosen
// account, or logs in anew (the dialog as often as the service refuses), and
// fetches the account's data-limit figures. Its state is the main window's
// RunState; the windows are reached through SessionWindow only. The account
// dialog logs in through it (AccountLogin).
class Session final : public AccountLogin {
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
    };

    explicit Session(Parts parts);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // index -1: the account chosen in the account dialog; 0 or more: a new
    // account being added in that slot, whose nick the user types. True when
    // a session exists afterwards.
    bool PrihlasUzivatele(int index);
    // The same, with the nick the session belongs to.
    std::optional<QString> logIn(int slot) override;

    // Fetches and shows the figures; without a session it logs in instead,
    // which fetches them itself. True when the figures were fetched now.
    bool NactiDatovyLimit();

    // Whether the last login or fetch of the figures that failed has told the
    // user why (the service could not be reached, the nick cannot be sent):
    // a caller that stops then adds no message of its own. False after a
    // cancelled login dialog and after an answer without the figures.
    bool failureReported() const { return failureReported_; }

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
    bool renewingSession_ = false; // a login after a refused limit fetch is under way
    bool addingAccount_ = false;   // PrihlasUzivatele(N): the session is not the chosen account's
    bool failureReported_ = false;
};
