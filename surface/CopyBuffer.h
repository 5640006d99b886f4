#pragma once
// The object copy buffer: the file that cut, copy and paste of objects go through, and the user
// samples that share its layout. The file is the container of documents (Int32 plain size, then
// one zlib stream) around an Int32 count and, per object, its class name and its whole record.
#include <QByteArray>
#include <QString>
#include <vector>

class TPqControl;
class TPqPage;
class TStream;

// The buffer of ordinary copies, and the one used while a sample is saved or dragged.
QString CopyBufferFileName();
QString SampleBufferFileName();
// What a person is told when the buffer file cannot be written: the file, its folder and the
// system's reason (Errno), in the interface's language.
QString CopyBufferWriteFailure(const QString& FileName, int Errno);

// The system clipboard format that marks a copy of this program's objects: beside it the
// clipboard holds only the copied texts, for other programs, and a paste here takes the objects
// from the buffer file instead.
extern const char* const CopiedObjectsMime;

// Reads the objects of a buffer container onto Page, appended in file order, each read by the
// kind its class name names. All or nothing: on damage the objects read so far are removed again
// and the reader's exception passes on, so a damaged buffer leaves the page as it was.
std::vector<TPqControl*> ReadCopyBuffer(TStream& Container, TPqPage& Page);

// The plain texts of objects, one line per text cell that holds text, as other programs get them.
QString CopiedObjectsText(const std::vector<TPqControl*>& Objects);
