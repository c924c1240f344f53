<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TTRDataDB</name>
    <message>
        <source>Export data</source>
        <translation>Daten exportieren</translation>
    </message>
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
    <message>
        <source>Failed to load parameters from: %s&#xd;&#xa;%s</source>
        <translation>Die Parameter lassen sich nicht laden aus: %s&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Failed to save file&#xd;&#xa;%s</source>
        <translation>Die Datei kann nicht gespeichert werden&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Init block version missmatch block length!&#xd;&#xa;&#xd;&#xa;Change block version from 1.%d to 1.%d?</source>
        <translation>Die Version des Startblocks passt nicht zu seiner Länge!&#xd;&#xa;&#xd;&#xa;Blockversion von 1.%d in 1.%d ändern?</translation>
    </message>
    <message>
        <source>No BIAS needed</source>
        <translation>Kein BIAS nötig</translation>
    </message>
    <message>
        <source>BIAS in use</source>
        <translation>BIAS in Verwendung</translation>
    </message>
    <message>
        <source>No valid BIAS in use</source>
        <translation>Kein gültiges BIAS in Verwendung</translation>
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
    <name>TExportProgressFrm</name>
    <message>
        <source>Export data</source>
        <translation>Daten exportieren</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Preparing the export...</source>
        <translation>Der Export wird vorbereitet...</translation>
    </message>
</context>
<context>
    <name>TXLThread</name>
    <message>
        <source>Link data to Excel</source>
        <translation>Daten mit Excel verknüpfen</translation>
    </message>
    <message>
        <source>%d rows of %d linked...</source>
        <translation>%d von %d Zeilen verknüpft...</translation>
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
    <message>
        <source>Failed to create %s</source>
        <translation>%s kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Failed to save %s</source>
        <translation>%s kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Failed to save %s: %s</source>
        <translation>%s kann nicht gespeichert werden: %s</translation>
    </message>
    <message>
        <source>The workbook could not be written into the folder of temporary files &quot;%s&quot;: %s</source>
        <translation>Die Arbeitsmappe konnte nicht in den Ordner für temporäre Dateien &quot;%s&quot; geschrieben werden: %s</translation>
    </message>
</context>
<context>
    <name>TDataParser</name>
    <message>
        <source>Failed to deduce file type from stream size.</source>
        <translation>Der Dateityp lässt sich aus der Größe nicht ableiten.</translation>
    </message>
    <message>
        <source>Failed to parse file. Unknown signature/file type: %s</source>
        <translation>Die Datei kann nicht gelesen werden. Unbekannte Signatur oder unbekannter Dateityp: %s</translation>
    </message>
</context>
<context>
    <name>TProgressHandlerForm</name>
    <message>
        <source>%s completed successfully</source>
        <translation>%s erfolgreich abgeschlossen</translation>
    </message>
    <message>
        <source>%s failed: %s</source>
        <translation>%s fehlgeschlagen: %s</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>&amp;Verlauf</translation>
    </message>
    <message>
        <source>&amp;Sessions</source>
        <translation>&amp;Sitzungen</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Communication Progress</source>
        <translation>Kommunikationsfortschritt</translation>
    </message>
    <message>
        <source>Details &gt;&gt;</source>
        <translation>Details &gt;&gt;</translation>
    </message>
    <message>
        <source>Enable debug logging</source>
        <translation>Debug-Protokoll aktivieren</translation>
    </message>
    <message>
        <source>History scrollback</source>
        <translation>Länge des Verlaufs</translation>
    </message>
    <message>
        <source>Log Rx Data</source>
        <translation>Rx-Daten protokollieren</translation>
    </message>
    <message>
        <source>Log Rx PDU</source>
        <translation>Rx-PDU protokollieren</translation>
    </message>
    <message>
        <source>Log Tx Data</source>
        <translation>Tx-Daten protokollieren</translation>
    </message>
    <message>
        <source>Log Tx PDU</source>
        <translation>Tx-PDU protokollieren</translation>
    </message>
    <message>
        <source>Remove finished session commands</source>
        <translation>Befehle beendeter Sitzungen entfernen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Details &lt;&lt;</source>
        <translation>Details &lt;&lt;</translation>
    </message>
    <message>
        <source>Run in ba&amp;ckground</source>
        <translation>Im &amp;Hintergrund ausführen</translation>
    </message>
</context>
<context>
    <name>TBluetoothChooser</name>
    <message>
        <source>Could not pair with selected Bluetooth device</source>
        <translation>Die Kopplung mit dem gewählten Bluetooth-Gerät ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>No available Bluetooth port could be found.</source>
        <translation>Es wurde kein freier Bluetooth-Anschluss gefunden.</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this device from the list?</source>
        <translation>Möchten Sie dieses Gerät wirklich aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Fehler: </translation>
    </message>
</context>
<context>
    <name>TTQ52Utils</name>
    <message>
        <source>Reported battery levels are incorrect.</source>
        <translation>Die gemeldeten Batteriestände sind fehlerhaft.</translation>
    </message>
    <message>
        <source>All data will be lost!&#xd;&#xa;&#xd;&#xa;Are you sure you want to continue?</source>
        <translation>Alle Daten gehen verloren!&#xd;&#xa;&#xd;&#xa;Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Memory not initialized, ok to format now?</source>
        <translation>Der Speicher ist nicht initialisiert. Jetzt formatieren?</translation>
    </message>
    <message>
        <source>There is unread data in TQ 52!</source>
        <translation>Im TQ 52 sind noch ungelesene Daten!</translation>
    </message>
</context>
<context>
    <name>TConnectForm</name>
    <message>
        <source>Place the infrared interface accessory on the device and press its button until a LED blinks.&#xd;&#xa;On every other link, press the device&apos;s Check limit button until a LED blinks.&#xd;&#xa;To continue click Proceed.</source>
        <translation>Setzen Sie das Infrarot-Zubehör auf das Gerät und drücken Sie seine Taste, bis eine LED blinkt.&#xd;&#xa;Bei jeder anderen Verbindung drücken Sie die Taste Check limit des Geräts, bis eine LED blinkt.&#xd;&#xa;Klicken Sie auf Proceed, um fortzufahren.</translation>
    </message>
    <message>
        <source>Password Required</source>
        <translation>Passwort erforderlich</translation>
    </message>
</context>
<context>
    <name>TProfile</name>
    <message>
        <source>Failed to configure session %s: %s</source>
        <translation>Die Sitzung %s kann nicht eingerichtet werden: %s</translation>
    </message>
    <message>
        <source>Failed to load profile `%s&apos;. Error: %s</source>
        <translation>Das Profil `%s&apos; kann nicht geladen werden. Fehler: %s</translation>
    </message>
    <message>
        <source>Failed to save profile `%s&apos;. Error: %s</source>
        <translation>Das Profil `%s&apos; kann nicht gespeichert werden. Fehler: %s</translation>
    </message>
</context>
<context>
    <name>tavrilon::TExportProgressFrm</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Export data</source>
        <translation>Daten exportieren</translation>
    </message>
    <message>
        <source>Preparing the export...</source>
        <translation>Der Export wird vorbereitet...</translation>
    </message>
</context>
<context>
    <name>LoggerDates</name>
    <message>
        <source>The start time %1 is outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Startzeit %1 liegt außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>The start on download, %1 by the computer&apos;s clock, is outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Der Start beim Laden, nach der Uhr des Computers %1, liegt außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>The stop time %1 is outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Stoppzeit %1 liegt außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>The recording duration ends at %1, outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Aufzeichnungsdauer endet am %1, außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>Scheduled period %4 stops at %1, outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Zeitplanperiode %4 endet am %1, außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
</context>
</TS>
