// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace wordloom {

// Ends the event loop, as Quit Wordloom does, when the session asks the program to stop
// (SIGTERM at logout, SIGINT, SIGHUP): the program then shuts down in order, and the text it
// owns on the clipboard goes to a clipboard manager instead of being lost.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace wordloom
