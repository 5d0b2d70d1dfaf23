#pragma once

#include "records/convert.h"

// Lists of untyped values in the account service's replies ("addresses" of a customer, "openDays"
// and "adImages" of a branch). Read: a JSON array held as it came (anything else but null fails).
// Written: only when set, and then as an empty array; their entries are never sent back.
void readMemberAddresses(const rec::Json &object, MemberConfirmModelDataData &record, rec::ReadContext &ctx);
void writeMemberAddresses(const MemberConfirmModelDataData &record, rec::Json &object);
void readBranchOpenDays(const rec::Json &object, LoginResponseDataAvailableBranch &record, rec::ReadContext &ctx);
void writeBranchOpenDays(const LoginResponseDataAvailableBranch &record, rec::Json &object);
void readBranchAdImages(const rec::Json &object, LoginResponseDataAvailableBranch &record, rec::ReadContext &ctx);
void writeBranchAdImages(const LoginResponseDataAvailableBranch &record, rec::Json &object);
