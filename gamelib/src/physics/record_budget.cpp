#include "physics/record_budget.h"

namespace gamelib {

std::shared_ptr<RecordBudget> RecordBudget::Make(size_t bytes) {
  return std::shared_ptr<RecordBudget>(new RecordBudget(bytes));
}

RecordBudget& RecordBudget::ForAllRecords() {
  // Lives for the whole process: records may outlive any one owner of the library.
  static const std::shared_ptr<RecordBudget> budget = Make(kDefaultBytes);
  return *budget;
}

std::shared_ptr<const void> RecordBudget::Take(size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    if (bytes > limit_ - used_) return nullptr;
    used_ += bytes;
  }
  // Should the share's own block not be allocated, the deleter runs at once and gives it back.
  return std::shared_ptr<const void>(
      this, [self = shared_from_this(), bytes](const void*) { self->Give(bytes); });
}

size_t RecordBudget::InUse() const {
  std::lock_guard lock(mutex_);
  return used_;
}

void RecordBudget::Give(size_t bytes) {
  std::lock_guard lock(mutex_);
  used_ -= bytes;
}

}  // namespace gamelib
