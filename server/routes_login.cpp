/*
 * Serves the login form and takes its submission, both at one fixed path. A successful POST
 * creates a session whose random token becomes the first path segment of later pages. Only a
 * digest of the token is stored, with an expiry. A failed login sends the browser back to the form
 * with "chyba" in the query, which showLoginForm turns into an error notice.
 */
#include "server/accounts.h"
#include "server/credentials.h"
#include "server/form_fields.h"
#include "server/html.h"
#include "server/routes.h"

namespace service {

namespace {

constexpr const char* loginPath = "/~guest~/login/index.php";
// The same path written as a regex, with the dot escaped, for route matching. loginPath stays
// literal for links and redirects.
constexpr const char* loginRoute = R"(/~guest~/login/index\.php)";

void logIn(ServiceContext& context, const Request& request, Response& response) {
    const auto form = FormFields::parseBody(request.body);
    const auto nick = form ? form->text("name") : std::nullopt;
    const auto password = form ? form->text("pass") : std::nullopt;
    // A form missing either field is a 400, not a failed-login redirect.
    if (!nick || !password) {
        replyText(response, 400, "Poškozený přihlašovací formulář.");
        return;
    }
    const auto account = authenticate(context.storage, *nick, *password);
    if (!account) {
        // "~guest~" as the first segment is how the program learns of a refusal.
        redirect(response, absoluteUrl(context, request, std::string(loginPath) + "?chyba=1"));
        return;
    }
    const std::string token = randomHex(16);
    // The expiry is set to the current time plus the configured session lifetime.
    context.storage.addSession(account->id, tokenDigest(token),
                               nowSeconds() + context.config.sessionLifetimeSeconds);
    // The token is sent in clear only in this redirect; the store keeps only tokenDigest of it.
    redirect(response, absoluteUrl(context, request, "/" + token + "/unewest.php"));
}

// For a browser sent here by a page that needs a login.
void showLoginForm(const Request& request, Response& response) {
    const auto query = FormFields::parseQueryOf(request.target);
    std::string body;
    // Only the presence of "chyba" matters, not its value.
    if (query && query->has("chyba")) {
        body += "<p class=\"error\"><strong>Přihlášení se nezdařilo.</strong></p>\n";
    }
    // The form posts back to the same path, so logIn receives it through the POST route.
    body += std::string("<form method=\"post\" action=\"") + loginPath +
            R"(" accept-charset="windows-1250">
<input type="hidden" name="js" value="0">
<label>Přezdívka <input name="name" required autofocus></label>
<label>Heslo <input name="pass" type="password" required></label>
<input type="hidden" name="x" value="1"><input type="hidden" name="y" value="1">
<p><button type="submit">Přihlásit</button></p>
</form>
<p>Nemáte účet? <a href="/registr.php">Zaregistrujte se</a>.</p>)";
    replyHtml(response, 200, htmlPage("Přihlášení", body));
}

} // namespace

void addLoginRoutes(Router& router, ServiceContext& context) {
    router.post(loginRoute, [&context](const Request& request, Response& response) {
        logIn(context, request, response);
    });
    router.get(loginRoute, [](const Request& request, Response& response) {
        showLoginForm(request, response);
    });
}

} // namespace service
