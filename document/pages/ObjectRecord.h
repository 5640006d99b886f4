#pragma once
// One object as a record carries it: a document's page, the copy buffer, a label-filling run's
// held objects, a label's copy and an address sample all read it the same way.
#include <QString>
#include <functional>

class TPqControl;
class TPqPage;
class TPqReaderStream;

// Reads one object's record (its kind's class name, then what the kind writes) onto Page as its
// last object. A table's record holds no name: TableName, when given, names it before its cells
// are read. A record that cannot be read leaves nothing on the page and raises.
TPqControl* ReadObjectRecord(TPqReaderStream& Reader, TPqPage& Page,
                             const std::function<QString()>& TableName = {});
