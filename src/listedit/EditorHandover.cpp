// Requests a second start hands over (/add and /import): each runs in its turn, never
// while the window waits for the user, and its sender is told what really happened.
#include "EditorDialog.h"

#include <utility>

#include "CatalogueNames.h"
#include "core/EditorModel.h"

namespace listedit {

namespace {

LRESULT Reply(ExitCode code) { return static_cast<LRESULT>(code) + 1; }

}  // namespace

std::optional<LRESULT> EditorDialog::OnHandedRequest(const COPYDATASTRUCT& data, HWND replyTo) {
    HandedRequest request;
    if (const auto importRequest = UnpackImportRequest(data)) {
        request.what = *importRequest;
    } else if (const auto addRequest = UnpackAddRequest(data)) {
        request.what = *addRequest;
    } else {
        return std::nullopt;
    }
    // Only a window made to take outcomes hears one later.
    request.replyTo = IsRequestReplyWindow(replyTo) ? replyTo : nullptr;
    const bool isImport = std::holds_alternative<ImportRequest>(request.what);
    if (asking_ == 0 && queued_.empty() && !isImport) return RunRequest(request);
    // An import runs on a worker and anything queued ends later: both need a sender that
    // can hear the outcome. Without one nothing is done, and the reply says so.
    if (!request.replyTo) return Reply(kExitFailed);
    if (asking_ == 0 && queued_.empty()) return RunRequest(request);
    // Sent while a question box or a window of ours waits (its loop delivers it): what
    // asked goes on when it closes, so the request waits its turn.
    queued_.push_back(std::move(request));
    return kRequestPending;
}

LRESULT EditorDialog::RunRequest(const HandedRequest& request) {
    if (const auto* add = std::get_if<AddRequest>(&request.what)) return OnAddRequest(*add);
    const ImportRequest& import = std::get<ImportRequest>(request.what);
    const bool hadChanges = model_.Modified();
    const HWND replyTo = request.replyTo;
    const bool save = import.save;
    const AddOutcome started =
        ImportFolder(import.folder, import.category - 1, false, [this, replyTo, save, hadChanges](const AddOutcome& done) {
            importReplyTo_ = nullptr;
            // A cancelled import changed nothing: it is told as not done.
            const ExitCode code =
                done.cancelled ? kExitFailed
                               : core::FinishRequest(core::RequestKind::kImport, done.code, save, hadChanges,
                                                     model_.Modified(), [this] { return Save(); });
            TellRequestDone(replyTo, code);
        });
    if (!started.started) return Reply(started.code);
    importReplyTo_ = replyTo;
    return kRequestPending;
}

LRESULT EditorDialog::OnAddRequest(const AddRequest& request) {
    const bool hadChanges = model_.Modified();
    const ExitCode added = AddFiles({request.path}, request.category - 1, false).code;
    const ExitCode code = core::FinishRequest(core::RequestKind::kAdd, added, request.save, hadChanges,
                                              model_.Modified(), [this] { return Save(); });
    return Reply(code);
}

void EditorDialog::RunQueued() {
    // A box opened meanwhile, or an import started: its end posts this again.
    while (asking_ == 0 && !queued_.empty()) {
        const HandedRequest request = std::move(queued_.front());
        queued_.erase(queued_.begin());
        const LRESULT reply = RunRequest(request);
        if (reply != kRequestPending) TellRequestDone(request.replyTo, static_cast<int>(reply - 1));
    }
}

void EditorDialog::RefuseWaitingRequests() {
    for (const HandedRequest& request : queued_) TellRequestDone(request.replyTo, kExitFailed);
    queued_.clear();
    if (importReplyTo_) TellRequestDone(std::exchange(importReplyTo_, nullptr), kExitFailed);
}

}  // namespace listedit
