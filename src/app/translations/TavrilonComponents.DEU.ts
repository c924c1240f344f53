<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TTRDataDB</name>
    <message>
        <source>Invalid Sensor Id found, ignoring value</source>
        <translation>Ungültige Sensor-Id gefunden, der Wert wird übergangen</translation>
    </message>
    <message>
        <source>Another invalid Sensor Id found, future error messages will be ignored</source>
        <translation>Noch eine ungültige Sensor-Id gefunden, weitere Fehlermeldungen werden unterdrückt</translation>
    </message>
    <message>
        <source>File format not supported: %s</source>
        <translation>Dateiformat nicht unterstützt: %s</translation>
    </message>
    <message>
        <source>Loading cancelled</source>
        <translation>Laden abgebrochen</translation>
    </message>
</context>
<context>
    <name>TFileStream</name>
    <message>
        <source>Cannot open file &quot;%s&quot;. %s</source>
        <translation>Die Datei &quot;%s&quot; kann nicht geöffnet werden. %s</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%s&quot;. %s</source>
        <translation>Die Datei &quot;%s&quot; kann nicht angelegt werden. %s</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%s&quot;. %s</source>
        <translation>Die Datei &quot;%s&quot; kann nicht geschrieben werden. %s</translation>
    </message>
</context>
<context>
    <name>XlsxExport</name>
    <message>
        <source>Export data to Excel</source>
        <translation>Daten nach Excel exportieren</translation>
    </message>
    <message>
        <source>%d rows of %d exported...</source>
        <translation>%d von %d Zeilen exportiert...</translation>
    </message>
</context>
<context>
    <name>TDataParser</name>
    <message>
        <source>Failed to deduce file type from stream size.</source>
        <translation>Der Dateityp lässt sich aus der Größe nicht ableiten.</translation>
    </message>
</context>
</TS>
