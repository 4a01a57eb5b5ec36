// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom::welcome {

// Teaches assistive technology the shape of the guide: headings, rows read as one element,
// the page dots, the selected kind, and what is hidden. Safe to call more than once.
void installWelcomeAccessibility();

} // namespace wordloom::welcome
