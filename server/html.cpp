/*
 * Builds the service's HTML as strings. escapeHtml() makes text fit for element content and quoted
 * attributes. htmlPage() wraps a body the caller has already escaped in a fixed frame with inline
 * styles. photoGridHtml() renders one list item per photo and escapes every field it inserts, and
 * accessName() gives the Czech label of an album's access.
 */
#include "server/html.h"

namespace service {

std::string escapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Works byte by byte; UTF-8 sequences pass unchanged because their bytes are all at or above
    // 0x80 and match none of the five cases.
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        // A numeric reference lets text also sit in attributes quoted with apostrophes.
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string htmlPage(std::string_view title, std::string_view bodyHtml) {
    std::string page = R"(<!DOCTYPE html>
<html lang="cs">
<head>
<meta charset="utf-8">
<title>)";
    // The title is escaped here for <title> and again below for <h1>.
    page += escapeHtml(title);
    page += R"( – Snimora</title>
<style>
body { font-family: sans-serif; margin: 0; background: #f0f0ef; color: #222; }
header { background: #2b4d7e; color: white; padding: 0.6em 1.2em; }
header a { color: white; text-decoration: none; font-weight: bold; font-size: 1.3em; }
main { padding: 1em 1.2em; max-width: 60em; }
.photos { display: flex; flex-wrap: wrap; gap: 1em; list-style: none; padding: 0; }
.photos li { background: white; padding: 0.5em; width: 220px; box-shadow: 0 1px 3px #0003; }
.photos img { max-width: 220px; max-height: 220px; display: block; margin: 0 auto 0.4em; }
.meta { color: #666; font-size: 0.85em; }
.photo .comment { white-space: pre-line; margin: 0.2em 0; }
form label { display: block; margin-top: 0.6em; }
</style>
</head>
<body>
<header><a href="/">Snimora</a> <small>místní služba</small></header>
<main>
<h1>)";
    page += escapeHtml(title);
    page += "</h1>\n";
    page += bodyHtml;
    page += "\n</main>\n</body>\n</html>\n";
    return page;
}

std::string photoGridHtml(const std::vector<Photo>& photos, const std::string& photoUrlPrefix) {
    // An empty list gives a message paragraph and no <ul> at all.
    if (photos.empty()) {
        return "<p>Zatím tu nejsou žádné fotky.</p>";
    }
    std::string html = "<ul class=\"photos\">\n";
    for (const auto& photo : photos) {
        // The placeholder serves as both the image's alt text and its visible name.
        const std::string name = photo.name.empty() ? "(bez názvu)" : photo.name;
        // Photo 42 gets id="photo-42"; a number needs no escaping.
        html += "<li class=\"photo\" id=\"photo-" + std::to_string(photo.id) + "\">";
        // Prefix and file name are joined before escaping, so both are escaped: "/photo/" +
        // "a&b.jpg" becomes "/photo/a&amp;b.jpg".
        html += "<img src=\"" + escapeHtml(photoUrlPrefix + photo.file) + "\" alt=\"" +
                escapeHtml(name) + "\">";
        html += "<div class=\"name\">" + escapeHtml(name) + "</div>";
        if (!photo.comment.empty()) {
            html += "<div class=\"comment\">" + escapeHtml(photo.comment) + "</div>";
        }
        if (!photo.keywords.empty()) {
            html += "<div class=\"meta keywords\">Klíčová slova: " + escapeHtml(photo.keywords) +
                    "</div>";
        }
        if (!photo.categoryName.empty()) {
            html += "<div class=\"meta category\">Kategorie: " + escapeHtml(photo.categoryName) +
                    "</div>";
        }
        html += "</li>\n";
    }
    html += "</ul>";
    return html;
}

std::string accessName(AlbumAccess access) {
    switch (access) {
    case AlbumAccess::Public:
        return "veřejné";
    case AlbumAccess::Password:
        return "s heslem";
    case AlbumAccess::Private:
        break;
    }
    // Private, and any value outside the three cases, ends here; the switch has no default.
    return "soukromé";
}

} // namespace service
