#pragma once
// The office's questions while it loads a workbook, answered as nobody is there to answer
// them; part of the UNO side of the office layer.
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <atomic>

namespace office {

// Answers as the office itself does when it loads hidden: a warning is passed over (and noted:
// the office warns when it could not read part of the file), an error ends the load, a choice of filter takes
// the one the office found, a filter takes the options it proposes. Every other question (above all a
// password question) ends the load; a password question is noted, so that the failure can say why. Called
// from the connection's thread while the load call waits.
class QuietInteraction : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
 public:
  void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;
  bool PasswordAsked() const { return passwordAsked_; }
  // The code of the first warning the office gave, 0 for none.
  sal_uInt32 FirstWarning() const { return firstWarning_; }

 private:
  std::atomic<bool> passwordAsked_{false};
  std::atomic<sal_uInt32> firstWarning_{0};
};

}  // namespace office
