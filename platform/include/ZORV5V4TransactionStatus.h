// ZORV5V4TransactionStatus: how far the migration of one geometry from the
// V5 to the V4 data model went. Reports store and hand it back; nothing in the
// report library examines it.
#ifndef ZORV5V4TransactionStatus_h
#define ZORV5V4TransactionStatus_h

enum ZORV5V4TransactionStatus {
  ZORV5V4NotStarted = 0,           // not handled yet
  ZORV5V4Migrated = 1,             // migrated as it was
  ZORV5V4MigratedWithChanges = 2,  // migrated after healing or simplification
  ZORV5V4PartiallyMigrated = 3,    // some of it reached the V4 model
  ZORV5V4NotMigrated = 4,          // left behind
  ZORV5V4Failed = 5                // the migration broke off on it
};

#endif
