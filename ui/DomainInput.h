#pragma once

#include <QString>

#include <optional>

// What the user typed into a domain field, turned into what result pages can be matched against:
// the lower-case host, with a path kept only where it narrows the site down ("example.com/blog").
//
// Dropped: the scheme, user name, port, query, fragment, trailing slashes and a trailing page
// file ("index.html", "list.php"). "www." stays, as typed: the matcher ignores it. Full-width
// letters and the ideographic full stop that a Chinese input method gives are read as ASCII.
// nullopt when the text holds no host at all ("测试", "http://", spaces inside).
namespace DomainInput {

std::optional<QString> normalized(const QString& typed);

} // namespace DomainInput
