#pragma once
// Functions of one variable, and the sampled (tabulated) one with a largest
// usable gap between neighbouring arguments.
#include <memory>
#include <vector>

namespace zuf {

class OneDimentionalFunction {
public:
  virtual ~OneDimentionalFunction() = default;

  // The value at x; UnableGetFunctionValueException when there is none.
  virtual double valueAt(double x) const = 0;
  // An argument whose value is y; UnableGetFunctionValueException when there is none.
  virtual double argumentOf(double y) const = 0;
  // The smallest and largest argument.
  virtual void range(double &first, double &last) const = 0;
  // The derivative as a new function; the base cannot form it.
  virtual std::unique_ptr<OneDimentionalFunction> derivative() const;
  // The antiderivative; no function of the engine provides it.
  virtual std::unique_ptr<OneDimentionalFunction> integral() const;
  // Arguments and values exchanged; the base cannot form it.
  virtual std::unique_ptr<OneDimentionalFunction> inverse() const;
  virtual std::unique_ptr<OneDimentionalFunction> clone() const = 0;
};

class OneDimentionalNetFunction : public OneDimentionalFunction {
public:
  // Pairs the two series (up to the shorter length), sorts them by argument and
  // keeps the first of equal arguments. A negative limit means every gap is usable.
  OneDimentionalNetFunction(const std::vector<float> &arguments, const std::vector<float> &values,
                            float limit);

  double valueAt(double x) const override;
  double argumentOf(double y) const override;
  void range(double &first, double &last) const override;
  std::unique_ptr<OneDimentionalFunction> derivative() const override;
  std::unique_ptr<OneDimentionalFunction> inverse() const override;
  std::unique_ptr<OneDimentionalFunction> clone() const override;

  const std::vector<float> &arguments() const { return arguments_; }
  const std::vector<float> &values() const { return values_; }
  bool limited() const { return limited_; }
  float limit() const { return limit_; }
  float givenLimit() const { return givenLimit_; }

private:
  std::size_t findInterval(double x) const;
  bool usableGap(double gap) const { return !limited_ || gap <= limit_; }

  float limit_ = 0;
  bool limited_ = false;
  std::vector<float> arguments_;
  std::vector<float> values_;
  float givenLimit_ = 0;
};

} // namespace zuf
