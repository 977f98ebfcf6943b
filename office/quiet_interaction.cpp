/*
 * Answers each question of the office by selecting at most one of the continuations it offers. A
 * question is tried in turn as a choice of filter, as filter options and as a warning; when none
 * of these can be answered, it is aborted. The first warning and any password question are kept in
 * atomics, because the loading code reads them from another thread.
 */
#include "office/quiet_interaction.h"

#include <com/sun/star/document/AmbigousFilterRequest.hpp>
#include <com/sun/star/document/FilterOptionsRequest.hpp>
#include <com/sun/star/document/XInteractionFilterOptions.hpp>
#include <com/sun/star/document/XInteractionFilterSelect.hpp>
#include <com/sun/star/task/ErrorCodeRequest.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionContinuation.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>

namespace office {

namespace uno = css::uno;

namespace {

// The office's error codes have this bit set for a warning.
constexpr sal_uInt32 kWarningBit = 0x80000000u;

// Queries without throwing, so continuations of other kinds are skipped. The result is empty when
// the office does not offer the wanted kind.
template <class Continuation>
uno::Reference<Continuation> Find(
    const uno::Sequence<uno::Reference<css::task::XInteractionContinuation>>& all) {
  for (const auto& continuation : all) {
    uno::Reference<Continuation> wanted(continuation, uno::UNO_QUERY);
    if (wanted.is()) return wanted;
  }
  return {};
}

// False means that approval was not on offer; handle then goes on to abort.
bool Approve(const uno::Sequence<uno::Reference<css::task::XInteractionContinuation>>& all) {
  const auto approve = Find<css::task::XInteractionApprove>(all);
  if (approve.is()) approve->select();
  return approve.is();
}

}  // namespace

void QuietInteraction::handle(const uno::Reference<css::task::XInteractionRequest>& request) {
  if (!request.is()) return;
  const uno::Any question = request->getRequest();
  const auto continuations = request->getContinuations();
  css::document::AmbigousFilterRequest filterChoice;
  // The extraction succeeds only when the request is of this type, so a failed one simply leads to
  // the next test.
  if (question >>= filterChoice) {
    const auto select = Find<css::document::XInteractionFilterSelect>(continuations);
    if (select.is()) {
      // The filter is set before select(), which tells the office that the answer is ready.
      select->setFilter(filterChoice.SelectedFilter);
      select->select();
      return;
    }
  }
  // A filter that could ask for its options (a text import) takes the ones it proposes.
  css::document::FilterOptionsRequest filterOptions;
  if (question >>= filterOptions) {
    const auto options = Find<css::document::XInteractionFilterOptions>(continuations);
    if (options.is()) {
      options->setFilterOptions(filterOptions.rProperties);
      options->select();
      return;
    }
  }
  css::task::ErrorCodeRequest error;
  // ErrCode is signed, so it is made unsigned before the bit is tested. 0x80000a01 counts as a
  // warning; 0x00000a01 is an error and goes on to the abort.
  if ((question >>= error) && (static_cast<sal_uInt32>(error.ErrCode) & kWarningBit)) {
    sal_uInt32 none = 0;
    // Stores the code only while the field is still 0, so later warnings do not replace the first.
    // A failed exchange writes the stored code into none, which is therefore local to each call.
    firstWarning_.compare_exchange_strong(none, static_cast<sal_uInt32>(error.ErrCode));
    if (Approve(continuations)) return;
  }
  css::task::PasswordRequest password;
  // Noted before the abort, so the flag is already set when the load call returns.
  if (question >>= password) passwordAsked_ = true;
  const auto abort = Find<css::task::XInteractionAbort>(continuations);
  // If even abort is not offered, the question stays unanswered.
  if (abort.is()) abort->select();
}

}  // namespace office
