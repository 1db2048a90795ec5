#pragma once

#include <exception>
#include <string>

// The failure family of the launcher. Every failure carries a message built from one of the
// fixed patterns in Messages.h; the class name is what an error report may show.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message_(std::move(message)) {}
  ~Exception() override = default;

  const std::string& Message() const { return Message_; }
  virtual const char* ClassName() const { return "Exception"; }
  const char* what() const noexcept override { return Message_.c_str(); }

 private:
  std::string Message_;
};

#define AUTORUN_EXCEPTION_CLASS(Name, Base)                  \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  }

AUTORUN_EXCEPTION_CLASS(EAbort, Exception);
AUTORUN_EXCEPTION_CLASS(EConvertError, Exception);
AUTORUN_EXCEPTION_CLASS(EListError, Exception);
AUTORUN_EXCEPTION_CLASS(EInvalidOperation, Exception);
AUTORUN_EXCEPTION_CLASS(EStreamError, Exception);
AUTORUN_EXCEPTION_CLASS(EFOpenError, EStreamError);
AUTORUN_EXCEPTION_CLASS(EFilerError, EStreamError);
AUTORUN_EXCEPTION_CLASS(EReadError, EFilerError);
AUTORUN_EXCEPTION_CLASS(EInvalidGraphic, Exception);
AUTORUN_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);
AUTORUN_EXCEPTION_CLASS(EHeapException, Exception);
AUTORUN_EXCEPTION_CLASS(EOutOfMemory, EHeapException);
AUTORUN_EXCEPTION_CLASS(EOutOfResources, EOutOfMemory);

#undef AUTORUN_EXCEPTION_CLASS
