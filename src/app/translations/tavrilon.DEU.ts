<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DayNames</name>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
</context>
<context>
    <name>ParametersEx</name>
    <message>
        <source>Acc %1:s G Max (unknown resolution)</source>
        <translation>Beschl. %1:s G max. (unbekannte Auflösung)</translation>
    </message>
    <message>
        <source>High: </source>
        <translation>Hoch: </translation>
    </message>
    <message>
        <source>High: %d%% Rh</source>
        <translation>Hoch: %d%% Rh</translation>
    </message>
    <message>
        <source>Ignore alarm %d times</source>
        <translation>Alarm %d Mal übergehen</translation>
    </message>
    <message>
        <source>Low: </source>
        <translation>Niedrig: </translation>
    </message>
    <message>
        <source>Low: %d%% Rh</source>
        <translation>Niedrig: %d%% Rh</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Acc</source>
        <translation>Beschl.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Ext.Sw.</source>
        <translation>Ext. Schalter</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Not logical start and end time</source>
        <translation>Start- und Endzeit passen nicht zusammen</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Rh</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Nicht festgelegt</translation>
    </message>
    <message>
        <source>Upside Down</source>
        <translation>Kopfüber</translation>
    </message>
    <message>
        <source>Vibration</source>
        <translation>Vibration</translation>
    </message>
</context>
<context>
    <name>TActionsModule</name>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
</context>
<context>
    <name>TDelProfileFrm</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Delete selected</source>
        <translation>Gewählte löschen</translation>
    </message>
    <message>
        <source>Delete user profiles</source>
        <translation>Benutzerprofile löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected Profiles?</source>
        <translation>Möchten Sie die gewählten Profile wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>TMyDevicesFrm</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>V1</source>
        <translation>V1</translation>
    </message>
    <message>
        <source>V2</source>
        <translation>V2</translation>
    </message>
    <message>
        <source>Zigbee</source>
        <translation>Zigbee</translation>
    </message>
</context>
<context>
    <name>TRptSelector</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Event summary</source>
        <translation>Ereignisübersicht</translation>
    </message>
    <message>
        <source>Graph</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <source>Graph report</source>
        <translation>Grafikbericht</translation>
    </message>
    <message>
        <source>Histogram over accelerations</source>
        <translation>Histogramm der Beschleunigungen</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
    <message>
        <source>Min / Max values</source>
        <translation>Min.-/Max.-Werte</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Project report</source>
        <translation>Projektbericht</translation>
    </message>
    <message>
        <source>Recording parameters</source>
        <translation>Aufzeichnungsparameter</translation>
    </message>
    <message>
        <source>Sensor Graphs</source>
        <translation>Sensorgrafiken</translation>
    </message>
    <message>
        <source>Summary Graph</source>
        <translation>Übersichtsgrafik</translation>
    </message>
    <message>
        <source>Top 10 Accelerations</source>
        <translation>Top-10-Beschleunigungen</translation>
    </message>
</context>
<context>
    <name>TSelParamDlg</name>
    <message>
        <source>Create a new parameter file</source>
        <translation>Eine neue Parameterdatei anlegen</translation>
    </message>
    <message>
        <source>Use a saved parameter file</source>
        <translation>Eine gespeicherte Parameterdatei verwenden</translation>
    </message>
</context>
<context>
    <name>TfrmCfgBlueTooth</name>
    <message>
        <source>A dialog simular to the picture below should come up.</source>
        <translation>Ein Dialog ähnlich dem Bild unten sollte erscheinen.</translation>
    </message>
    <message>
        <source>A smal popup should soon be seen in the lower right corner for a short time. Click on the popup.</source>
        <translation>Unten rechts sollte bald kurz ein kleines Fenster erscheinen. Klicken Sie darauf.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Connect Device</source>
        <translation>Gerät verbinden</translation>
    </message>
    <message>
        <source>Devices not paired yet:</source>
        <translation>Noch nicht gekoppelte Geräte:</translation>
    </message>
    <message>
        <source>Handle Bluetooth devices</source>
        <translation>Bluetooth-Geräte verwalten</translation>
    </message>
    <message>
        <source>Paired devices:</source>
        <translation>Gekoppelte Geräte:</translation>
    </message>
    <message>
        <source>Password, if any:</source>
        <translation>Passwort (falls vorhanden):</translation>
    </message>
    <message>
        <source>Press Enter to complete the pairing.</source>
        <translation>Drücken Sie die Eingabetaste, um die Kopplung abzuschließen.</translation>
    </message>
    <message>
        <source>Press and hold &apos;Check&apos; on device (&gt;6 sec) until only Angle is lit. </source>
        <translation>Halten Sie &apos;Check&apos; am Gerät gedrückt (&gt;6 s), bis nur noch Angle leuchtet. </translation>
    </message>
    <message>
        <source>Remove device</source>
        <translation>Gerät entfernen</translation>
    </message>
    <message>
        <source>Scan for new devices</source>
        <translation>Nach neuen Geräten suchen</translation>
    </message>
    <message>
        <source>Select device</source>
        <translation>Gerät auswählen</translation>
    </message>
    <message>
        <source>That is not a problem and should be ignored.</source>
        <translation>Das ist kein Problem und kann übergangen werden.</translation>
    </message>
    <message>
        <source>Trying to pair with selected device.</source>
        <translation>Kopplung mit dem gewählten Gerät wird versucht.</translation>
    </message>
    <message>
        <source>Wait until Angle is blinking before clicking the &apos;Connect Device&apos; button.</source>
        <translation>Warten Sie, bis Angle blinkt, bevor Sie auf &apos;Gerät verbinden&apos; klicken.</translation>
    </message>
    <message>
        <source>Wait until Angle is blinking before clicking the &apos;Select device&apos; or &apos;Scan for new devices&apos; buttons</source>
        <translation>Warten Sie, bis Angle blinkt, bevor Sie auf &apos;Gerät auswählen&apos; oder &apos;Nach neuen Geräten suchen&apos; klicken</translation>
    </message>
    <message>
        <source>Windows might show a message that a driver could not be installed.</source>
        <translation>Das System meldet vielleicht, dass ein Treiber nicht installiert werden konnte.</translation>
    </message>
</context>
<context>
    <name>TfrmRecentFiles</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Zuletzt geöffnete Dateien</translation>
    </message>
</context>
<context>
    <name>TfrmStart</name>
    <message>
        <source>Loading Tavrilon...</source>
        <translation>Tavrilon wird geladen...</translation>
    </message>
</context>
<context>
    <name>tavrilon::TAddRemFrm</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Kommentar hinzufügen</translation>
    </message>
    <message>
        <source>Comment text</source>
        <translation>Kommentartext</translation>
    </message>
</context>
<context>
    <name>tavrilon::TCalcPressureSlope</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Pressure 1</source>
        <translation>&amp;Druck 1</translation>
    </message>
    <message>
        <source>&amp;Temperature 1</source>
        <translation>&amp;Temperatur 1</translation>
    </message>
    <message>
        <source>P&amp;ressure 2</source>
        <translation>D&amp;ruck 2</translation>
    </message>
    <message>
        <source>Pressure 1</source>
        <translation>Druck 1</translation>
    </message>
    <message>
        <source>Pressure 2</source>
        <translation>Druck 2</translation>
    </message>
    <message>
        <source>Slope</source>
        <translation>Steigung</translation>
    </message>
    <message>
        <source>Slope Calculator</source>
        <translation>Steigungsrechner</translation>
    </message>
    <message>
        <source>T&amp;emperature 2</source>
        <translation>T&amp;emperatur 2</translation>
    </message>
    <message>
        <source>Temperature 1</source>
        <translation>Temperatur 1</translation>
    </message>
    <message>
        <source>Temperature 2</source>
        <translation>Temperatur 2</translation>
    </message>
    <message>
        <source>Invalid value for %s</source>
        <translation>Ungültiger Wert für %s</translation>
    </message>
</context>
<context>
    <name>tavrilon::TDeviceDetailsFrmEx</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;E-Mail Addresses for received data</source>
        <translation>&amp;E-Mail-Adressen für empfangene Daten</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Clear received data</source>
        <translation>Empfangene Daten löschen</translation>
    </message>
    <message>
        <source>Default Password</source>
        <translation>Standardpasswort</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>Gerätedetails</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Feature</source>
        <translation>Merkmal</translation>
    </message>
    <message>
        <source>Features</source>
        <translation>Merkmale</translation>
    </message>
    <message>
        <source>GSM/GPRS APN</source>
        <translation>GSM/GPRS-APN</translation>
    </message>
    <message>
        <source>Last Seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>Own GSM Number</source>
        <translation>Eigene GSM-Nummer</translation>
    </message>
    <message>
        <source>Power Source</source>
        <translation>Stromversorgung</translation>
    </message>
    <message>
        <source>Primay Battery For Main Functions</source>
        <translation>Primärbatterie für die Hauptfunktionen</translation>
    </message>
    <message>
        <source>Receive only new data</source>
        <translation>Nur neue Daten empfangen</translation>
    </message>
    <message>
        <source>SIM PIN Code</source>
        <translation>SIM-PIN</translation>
    </message>
    <message>
        <source>Secondary Battery (GSM)</source>
        <translation>Sekundärbatterie (GSM)</translation>
    </message>
    <message>
        <source>Select Your Device Art.No</source>
        <translation>Wählen Sie die Art.-Nr. Ihres Geräts</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Tavrilon Device Details</source>
        <translation>Tavrilon-Gerätedetails</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>tavrilon::TGGVTableModel</name>
    <message>
        <source>Alarms</source>
        <translation>Alarme</translation>
    </message>
    <message>
        <source>Begin Date</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>End Date</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>GSM On</source>
        <translation>GSM ein</translation>
    </message>
</context>
<context>
    <name>tavrilon::TModifyFrm</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Modify comment</source>
        <translation>Kommentar ändern</translation>
    </message>
</context>
<context>
    <name>tavrilon::TMyDevicesFrm</name>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>&amp;Auswählen</translation>
    </message>
    <message>
        <source>C&amp;reate</source>
        <translation>&amp;Anlegen</translation>
    </message>
    <message>
        <source>Clo&amp;se</source>
        <translation>Schli&amp;eßen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>My Tavrilon Devices</source>
        <translation>Meine Tavrilon-Geräte</translation>
    </message>
    <message>
        <source>Select Tavrilon Device</source>
        <translation>Tavrilon-Gerät auswählen</translation>
    </message>
</context>
<context>
    <name>tavrilon::TMyDevicesModel</name>
    <message>
        <source>DeviceDetails</source>
        <translation>Gerätedetails</translation>
    </message>
    <message>
        <source>Features </source>
        <translation>Merkmale </translation>
    </message>
    <message>
        <source>Last Seen </source>
        <translation>Zuletzt gesehen </translation>
    </message>
    <message>
        <source>Name </source>
        <translation>Name </translation>
    </message>
    <message>
        <source>Serial Number </source>
        <translation>Seriennummer </translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
</context>
<context>
    <name>tavrilon::TPointPickerFrm</name>
    <message>
        <source>Click in the graph to select target</source>
        <translation>Klicken Sie in die Grafik, um das Ziel zu wählen</translation>
    </message>
    <message>
        <source>Point control</source>
        <translation>Punktsteuerung</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position:</translation>
    </message>
</context>
<context>
    <name>tavrilon::TPropFrm</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Edit template for new parameter files</source>
        <translation>Vorlage für neue Parameterdateien &amp;bearbeiten</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>Acc</source>
        <translation>Beschl.</translation>
    </message>
    <message>
        <source>Acc width in 60 sec scale</source>
        <translation>Beschl.-Breite in 60-s-Skala</translation>
    </message>
    <message>
        <source>Acceleration Histogram</source>
        <translation>Beschleunigungshistogramm</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Auto scale</source>
        <translation>Automatische Skala</translation>
    </message>
    <message>
        <source>Backup Battery (mV)</source>
        <translation>Pufferbatterie (mV)</translation>
    </message>
    <message>
        <source>Bottom:</source>
        <translation>Unten:</translation>
    </message>
    <message>
        <source>Clamp Rh when close to zero</source>
        <translation>Feuchte nahe null begrenzen</translation>
    </message>
    <message>
        <source>Communication settings</source>
        <translation>Kommunikationseinstellungen</translation>
    </message>
    <message>
        <source>Create Sample Report</source>
        <translation>Beispielbericht erstellen</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Data separator</source>
        <translation>Datentrennzeichen</translation>
    </message>
    <message>
        <source>Don&apos;t update Acc common length value</source>
        <translation>Gemeinsame Länge der Beschl.-Werte nicht aktualisieren</translation>
    </message>
    <message>
        <source>Enable Error Reporting</source>
        <translation>Fehlerberichte aktivieren</translation>
    </message>
    <message>
        <source>Error Report Server (FTP)</source>
        <translation>Server für Fehlerberichte (FTP)</translation>
    </message>
    <message>
        <source>Error Reporting</source>
        <translation>Fehlerberichte</translation>
    </message>
    <message>
        <source>Event Summary</source>
        <translation>Ereignisübersicht</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Filter A defaults</source>
        <translation>Standardwerte Filter A</translation>
    </message>
    <message>
        <source>Filter B defaults</source>
        <translation>Standardwerte Filter B</translation>
    </message>
    <message>
        <source>Filter C defaults</source>
        <translation>Standardwerte Filter C</translation>
    </message>
    <message>
        <source>Filter D defaults</source>
        <translation>Standardwerte Filter D</translation>
    </message>
    <message>
        <source>Filter defaults</source>
        <translation>Filter-Standardwerte</translation>
    </message>
    <message>
        <source>First X milli seconds</source>
        <translation>Erste X Millisekunden</translation>
    </message>
    <message>
        <source>GPS Map position command</source>
        <translation>Befehl für die GPS-Kartenposition</translation>
    </message>
    <message>
        <source>GSM/GPRS APN</source>
        <translation>GSM/GPRS-APN</translation>
    </message>
    <message>
        <source>Graph</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <source>Graph options</source>
        <translation>Grafikoptionen</translation>
    </message>
    <message>
        <source>Graph report Margins (mm)</source>
        <translation>Ränder des Grafikberichts (mm)</translation>
    </message>
    <message>
        <source>Graph report default options</source>
        <translation>Standardoptionen des Grafikberichts</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Ignore damaged time data in data file</source>
        <translation>Beschädigte Zeitdaten in der Datendatei übergehen</translation>
    </message>
    <message>
        <source>Initial scale values</source>
        <translation>Anfangswerte der Skalen</translation>
    </message>
    <message>
        <source>Initial time scale range</source>
        <translation>Anfänglicher Zeitbereich</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Links:</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
    <message>
        <source>Legend </source>
        <translation>Legende </translation>
    </message>
    <message>
        <source>Link type</source>
        <translation>Verbindungsart</translation>
    </message>
    <message>
        <source>Link:</source>
        <translation>Verbindung:</translation>
    </message>
    <message>
        <source>Load &amp;defaults</source>
        <translation>&amp;Standardwerte laden</translation>
    </message>
    <message>
        <source>Main Battery (mV)</source>
        <translation>Hauptbatterie (mV)</translation>
    </message>
    <message>
        <source>Make zero line centered</source>
        <translation>Nulllinie mittig anordnen</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Min / Max values</source>
        <translation>Min.-/Max.-Werte</translation>
    </message>
    <message>
        <source>Minimum acc reg limit (1/10 G)</source>
        <translation>Minimale Beschl.-Registriergrenze (1/10 G)</translation>
    </message>
    <message>
        <source>Minimum acc reg limit for high sensitive devices (Max 2G) (1/100 G)</source>
        <translation>Minimale Beschl.-Registriergrenze für hochempfindliche Geräte (max. 2 G) (1/100 G)</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>Verschiedenes</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>No conversions or limits will be performed on the Rh values present in the data files.</source>
        <translation>Die Feuchtewerte der Datendateien werden weder umgerechnet noch begrenzt.</translation>
    </message>
    <message>
        <source>Only values between min and max and with duration longer than entered time will be shown</source>
        <translation>Nur Werte zwischen Min. und Max., die länger als die eingegebene Zeit andauern, werden angezeigt</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Anschluss:</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Pressure unit</source>
        <translation>Druckeinheit</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Project report default options</source>
        <translation>Standardoptionen des Projektberichts</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Protocol:</source>
        <translation>Protokoll:</translation>
    </message>
    <message>
        <source>Psi</source>
        <translation>Psi</translation>
    </message>
    <message>
        <source>Recording parameters</source>
        <translation>Aufzeichnungsparameter</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove early ACC data</source>
        <translation>Frühe Beschl.-Daten entfernen</translation>
    </message>
    <message>
        <source>Revert all properties to default values</source>
        <translation>Alle Eigenschaften auf Standardwerte zurücksetzen</translation>
    </message>
    <message>
        <source>Rh</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Rechts:</translation>
    </message>
    <message>
        <source>Save data format</source>
        <translation>Format beim Speichern</translation>
    </message>
    <message>
        <source>Scale 1 h</source>
        <translation>Skala 1 h</translation>
    </message>
    <message>
        <source>Scale 10 days</source>
        <translation>Skala 10 Tage</translation>
    </message>
    <message>
        <source>Scale 10 min</source>
        <translation>Skala 10 min</translation>
    </message>
    <message>
        <source>Scale 12 h</source>
        <translation>Skala 12 h</translation>
    </message>
    <message>
        <source>Scale 20 days</source>
        <translation>Skala 20 Tage</translation>
    </message>
    <message>
        <source>Scale 24 h</source>
        <translation>Skala 24 h</translation>
    </message>
    <message>
        <source>Scale 40 days</source>
        <translation>Skala 40 Tage</translation>
    </message>
    <message>
        <source>Scale 5 days</source>
        <translation>Skala 5 Tage</translation>
    </message>
    <message>
        <source>Scale 60 s</source>
        <translation>Skala 60 s</translation>
    </message>
    <message>
        <source>Scale database</source>
        <translation>Skala gesamte Daten</translation>
    </message>
    <message>
        <source>Score options</source>
        <translation>Optionen der Übersicht</translation>
    </message>
    <message>
        <source>Select &amp;Font</source>
        <translation>&amp;Schriftart wählen</translation>
    </message>
    <message>
        <source>Select protocol</source>
        <translation>Protokoll wählen</translation>
    </message>
    <message>
        <source>Sensible battery level threshold</source>
        <translation>Empfindliche Batterieschwelle</translation>
    </message>
    <message>
        <source>Sensor Graphs</source>
        <translation>Sensorgrafiken</translation>
    </message>
    <message>
        <source>Set time to UTC for Tavrilon GSM devices</source>
        <translation>Zeit für Tavrilon-GSM-Geräte auf UTC stellen</translation>
    </message>
    <message>
        <source>Show GSM/GPS Errors</source>
        <translation>GSM-/GPS-Fehler anzeigen</translation>
    </message>
    <message>
        <source>Show map automaticly</source>
        <translation>Karte automatisch anzeigen</translation>
    </message>
    <message>
        <source>Show near value</source>
        <translation>Nächsten Wert anzeigen</translation>
    </message>
    <message>
        <source>Show page breaks in graph</source>
        <translation>Seitenumbrüche in der Grafik anzeigen</translation>
    </message>
    <message>
        <source>Show raw Rh values</source>
        <translation>Rohe Feuchtewerte anzeigen</translation>
    </message>
    <message>
        <source>Show time stored in UTC in PC local time</source>
        <translation>In UTC gespeicherte Zeit in der Ortszeit des PCs anzeigen</translation>
    </message>
    <message>
        <source>Skip damaged time data</source>
        <translation>Beschädigte Zeitdaten überspringen</translation>
    </message>
    <message>
        <source>Skip times not within start &amp;&amp; stop setting</source>
        <translation>Zeiten außerhalb von Start &amp;&amp; Stopp überspringen</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>Summary Graph</source>
        <translation>Übersichtsgrafik</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Temperature unit</source>
        <translation>Temperatureinheit</translation>
    </message>
    <message>
        <source>Top 10 Accelerations values</source>
        <translation>Top-10-Beschleunigungswerte</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Oben:</translation>
    </message>
    <message>
        <source>UTC settings</source>
        <translation>UTC-Einstellungen</translation>
    </message>
    <message>
        <source>Use OpenStreetMaps</source>
        <translation>OpenStreetMap verwenden</translation>
    </message>
    <message>
        <source>Use margins</source>
        <translation>Ränder verwenden</translation>
    </message>
    <message>
        <source>Use new data parser</source>
        <translation>Neuen Datenleser verwenden</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>kPa</source>
        <translation>kPa</translation>
    </message>
    <message>
        <source>mBar</source>
        <translation>mBar</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Close all data files before changing this setting.</source>
        <translation>Schließen Sie alle Datendateien, bevor Sie diese Einstellung ändern.</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Zigbee</source>
        <translation>Zigbee</translation>
    </message>
    <message>
        <source>The settings store &quot;%1&quot; could not be written.</source>
        <translation>Der Einstellungsspeicher &quot;%1&quot; konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The options were not saved.
%1</source>
        <translation>Die Optionen wurden nicht gespeichert.
%1</translation>
    </message>
</context>
<context>
    <name>tavrilon::TSetScaleFrm</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Acc Scale</source>
        <translation>Beschl.-Skala</translation>
    </message>
    <message>
        <source>Edit Scale Config</source>
        <translation>Skaleneinstellungen bearbeiten</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Pressure Scale</source>
        <translation>Druckskala</translation>
    </message>
    <message>
        <source>Rh Scale</source>
        <translation>Feuchteskala</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>Temp Scale</source>
        <translation>Temp.-Skala</translation>
    </message>
    <message>
        <source>Time Scale</source>
        <translation>Zeitskala</translation>
    </message>
</context>
<context>
    <name>tavrilon::TShockwaveFrm</name>
    <message>
        <source>Shockwave</source>
        <translation>Stoßwelle</translation>
    </message>
    <message>
        <source>Export Shockwave</source>
        <translation>Stoßwelle exportieren</translation>
    </message>
    <message>
        <source>Export shockwave</source>
        <translation>Stoßwelle exportieren</translation>
    </message>
    <message>
        <source>Export shockwave failed:</source>
        <translation>Export der Stoßwelle fehlgeschlagen:</translation>
    </message>
    <message>
        <source>Semicolon separated data|*.csv</source>
        <translation>Durch Semikolon getrennte Daten|*.csv</translation>
    </message>
</context>
<context>
    <name>tavrilon::TTRAccFilterFrame</name>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Filter active from start</source>
        <translation>Ab Beginn aktiv</translation>
    </message>
    <message>
        <source>Get values from filter above to create next filter intervall</source>
        <translation>Werte des Filters oben für das nächste Filterintervall übernehmen</translation>
    </message>
    <message>
        <source>Values for next intervall</source>
        <translation>Nächstes Intervall</translation>
    </message>
    <message>
        <source>max:</source>
        <translation>max.:</translation>
    </message>
    <message>
        <source>min:</source>
        <translation>min.:</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
</context>
<context>
    <name>tavrilon::TTRScoreFrm</name>
    <message>
        <source>Acceleration</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Check limit</source>
        <translation>Check limit</translation>
    </message>
    <message>
        <source>Extra info</source>
        <translation>Zusatzinfo</translation>
    </message>
    <message>
        <source>GPS Position</source>
        <translation>GPS-Position</translation>
    </message>
    <message>
        <source>GPS/GSM Error</source>
        <translation>GPS-/GSM-Fehler</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Last Position</source>
        <translation>Letzte Position</translation>
    </message>
    <message>
        <source>Max Values</source>
        <translation>Höchstwerte</translation>
    </message>
    <message>
        <source>Max:</source>
        <translation>Max.:</translation>
    </message>
    <message>
        <source>Min:</source>
        <translation>Min.:</translation>
    </message>
    <message>
        <source>Position on map</source>
        <translation>Position auf der Karte</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Score Values</source>
        <translation>Übersichtswerte</translation>
    </message>
    <message>
        <source>Shockwave</source>
        <translation>Stoßwelle</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Tilt/Check limit</source>
        <translation>Neigung/Check limit</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Time at cursor position</source>
        <translation>Zeit an der Cursorposition</translation>
    </message>
    <message>
        <source>Values</source>
        <translation>Werte</translation>
    </message>
    <message>
        <source>X neg</source>
        <translation>X neg.</translation>
    </message>
    <message>
        <source>X pos</source>
        <translation>X pos.</translation>
    </message>
    <message>
        <source>Y neg</source>
        <translation>Y neg.</translation>
    </message>
    <message>
        <source>Y pos</source>
        <translation>Y pos.</translation>
    </message>
</context>
<context>
    <name>tavrilon::TdlgFilterSettings</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Filter %1</source>
        <translation>Filter %1</translation>
    </message>
    <message>
        <source>Filter settings</source>
        <translation>Filtereinstellungen</translation>
    </message>
    <message>
        <source>Only absolute values equal or between min and max values are shown when filter is active </source>
        <translation>Bei aktivem Filter werden nur Beträge angezeigt, die gleich oder zwischen Min. und Max. liegen </translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmHiAccRpt</name>
    <message>
        <source>Acc filter applied:</source>
        <translation>Angewandter Beschl.-Filter:</translation>
    </message>
    <message>
        <source>Data excluded from report:</source>
        <translation>Vom Bericht ausgenommene Daten:</translation>
    </message>
    <message>
        <source>S/N:</source>
        <translation>S/N:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Timeperiod:</source>
        <translation>Zeitraum:</translation>
    </message>
    <message>
        <source>Top 10 acc report</source>
        <translation>Top-10-Beschleunigungsbericht</translation>
    </message>
    <message>
        <source>Top 10 acc values</source>
        <translation>Top-10-Beschleunigungswerte</translation>
    </message>
    <message>
        <source>X (G)</source>
        <translation>X (G)</translation>
    </message>
    <message>
        <source>X (ms)</source>
        <translation>X (ms)</translation>
    </message>
    <message>
        <source>Y (G)</source>
        <translation>Y (G)</translation>
    </message>
    <message>
        <source>Y (ms)</source>
        <translation>Y (ms)</translation>
    </message>
    <message>
        <source>Z (G)</source>
        <translation>Z (G)</translation>
    </message>
    <message>
        <source>Z (ms)</source>
        <translation>Z (ms)</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmHistRpt</name>
    <message>
        <source>Acc filter applied:</source>
        <translation>Angewandter Beschl.-Filter:</translation>
    </message>
    <message>
        <source>Data excluded from report:</source>
        <translation>Vom Bericht ausgenommene Daten:</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Häufigkeit</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histogramm</translation>
    </message>
    <message>
        <source>Histogram report</source>
        <translation>Histogrammbericht</translation>
    </message>
    <message>
        <source>Intervall (G)</source>
        <translation>Intervall (G)</translation>
    </message>
    <message>
        <source>S/N:</source>
        <translation>S/N:</translation>
    </message>
    <message>
        <source>Timeperiod:</source>
        <translation>Zeitraum:</translation>
    </message>
    <message>
        <source>X-axle</source>
        <translation>X-Achse</translation>
    </message>
    <message>
        <source>Y-axle</source>
        <translation>Y-Achse</translation>
    </message>
    <message>
        <source>Z-axle</source>
        <translation>Z-Achse</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmMap</name>
    <message>
        <source>Goto first position</source>
        <translation>Zur ersten Position</translation>
    </message>
    <message>
        <source>Goto last position</source>
        <translation>Zur letzten Position</translation>
    </message>
    <message>
        <source>Goto next position</source>
        <translation>Zur nächsten Position</translation>
    </message>
    <message>
        <source>Goto previous position</source>
        <translation>Zur vorigen Position</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Return to saved position</source>
        <translation>Zur gespeicherten Position zurück</translation>
    </message>
    <message>
        <source>Save center position</source>
        <translation>Mittelpunkt speichern</translation>
    </message>
    <message>
        <source>Save map</source>
        <translation>Karte speichern</translation>
    </message>
    <message>
        <source>Zoom all</source>
        <translation>Alles zeigen</translation>
    </message>
    <message>
        <source>Database not set.</source>
        <translation>Keine Datenbank festgelegt.</translation>
    </message>
    <message>
        <source>JPEG graphics |*.jpg</source>
        <translation>JPEG-Grafiken |*.jpg</translation>
    </message>
    <message>
        <source>No location saved yet</source>
        <translation>Noch keine Position gespeichert</translation>
    </message>
    <message>
        <source>The map could not be saved to file</source>
        <translation>Die Karte konnte nicht in eine Datei gespeichert werden</translation>
    </message>
    <message>
        <source>The map could not be saved to file
%1</source>
        <translation>Die Karte konnte nicht in die Datei gespeichert werden
%1</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmScoreMap</name>
    <message>
        <source>Tavrilon - Map</source>
        <translation>Tavrilon - Karte</translation>
    </message>
</context>
<context>
    <name>DeviceDetails</name>
    <message>
        <source>SerialNumber: %d, Last seen: %s, Details: %s, Features: %s</source>
        <translation>Seriennummer: %d, zuletzt gesehen: %s, Details: %s, Merkmale: %s</translation>
    </message>
</context>
<context>
    <name>DeviceFeatures</name>
    <message>
        <source>Acc</source>
        <translation>Beschl.</translation>
    </message>
    <message>
        <source>Acc Res</source>
        <translation>Beschl.-Aufl.</translation>
    </message>
    <message>
        <source>Acc Resolution</source>
        <translation>Beschleunigungsauflösung</translation>
    </message>
    <message>
        <source>Acceleration (X, Y, Z)</source>
        <translation>Beschleunigung (X, Y, Z)</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>DVA</source>
        <translation>DVA</translation>
    </message>
    <message>
        <source>Detailed Vibration Analysis</source>
        <translation>Detaillierte Vibrationsanalyse</translation>
    </message>
    <message>
        <source>Ext Interval</source>
        <translation>Erw. Intervall</translation>
    </message>
    <message>
        <source>Ext. Sw.</source>
        <translation>Ext. Schalter</translation>
    </message>
    <message>
        <source>Extended Temp</source>
        <translation>Erw. Temp.</translation>
    </message>
    <message>
        <source>Extended Temperature range</source>
        <translation>Erweiterter Temperaturbereich</translation>
    </message>
    <message>
        <source>Extended Time Interval</source>
        <translation>Erweitertes Zeitintervall</translation>
    </message>
    <message>
        <source>External Switch</source>
        <translation>Externer Schalter</translation>
    </message>
    <message>
        <source>Flight mode</source>
        <translation>Flugmodus</translation>
    </message>
    <message>
        <source>Flight mode support</source>
        <translation>Flugmodus-Unterstützung</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>GSM</source>
        <translation>GSM</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>INI v</source>
        <translation>INI v</translation>
    </message>
    <message>
        <source>Incompatible set of device features.</source>
        <translation>Unverträgliche Zusammenstellung von Gerätemerkmalen.</translation>
    </message>
    <message>
        <source>Init block version </source>
        <translation>Version des Init-Blocks </translation>
    </message>
    <message>
        <source>Max G</source>
        <translation>Max. G</translation>
    </message>
    <message>
        <source>PAR v</source>
        <translation>PAR v</translation>
    </message>
    <message>
        <source>Parameter block version </source>
        <translation>Version des Parameterblocks </translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Rh</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>Scanner via Bluetooth</source>
        <translation>Scanner über Bluetooth</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Tilt</source>
        <translation>Neigung</translation>
    </message>
    <message>
        <source>User Info</source>
        <translation>Benutzerinfo</translation>
    </message>
    <message>
        <source>User Info Size (chars)</source>
        <translation>Größe der Benutzerinfo (Zeichen)</translation>
    </message>
    <message>
        <source>Zigbee</source>
        <translation>Zigbee</translation>
    </message>
    <message>
        <source>Zigbee Auto</source>
        <translation>Zigbee auto</translation>
    </message>
    <message>
        <source>Zigbee Autoconnect</source>
        <translation>Zigbee automatisch verbinden</translation>
    </message>
</context>
<context>
    <name>TSplashFrm</name>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen...</translation>
    </message>
</context>
<context>
    <name>TMainFrm</name>
    <message>
        <source>The recent files list was not saved: %1</source>
        <translation>Die Liste der zuletzt geöffneten Dateien wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit/View</source>
        <translation>&amp;Bearbeiten/Ansicht</translation>
    </message>
    <message>
        <source>T&amp;avrilon Device</source>
        <translation>T&amp;avrilon-Gerät</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Graph</source>
        <translation>&amp;Grafik</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Berichte</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Sp&amp;ecial</source>
        <translation>Sp&amp;eziell</translation>
    </message>
    <message>
        <source>Prof&amp;iles</source>
        <translation>Prof&amp;ile</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Ex&amp;port as</source>
        <translation>Ex&amp;portieren als</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Propert&amp;ies</source>
        <translation>Eigenscha&amp;ften</translation>
    </message>
    <message>
        <source>R&amp;ecent Files</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>P&amp;rinter Setup</source>
        <translation>D&amp;ruckereinrichtung</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>View &amp;Status</source>
        <translation>&amp;Status anzeigen</translation>
    </message>
    <message>
        <source>&amp;View Parameters</source>
        <translation>&amp;Parameter anzeigen</translation>
    </message>
    <message>
        <source>&amp;New Parameters</source>
        <translation>&amp;Neue Parameter</translation>
    </message>
    <message>
        <source>&amp;Edit Parameters</source>
        <translation>Parameter &amp;bearbeiten</translation>
    </message>
    <message>
        <source>My Tavrilon &amp;Devices</source>
        <translation>Meine Tavrilon-&amp;Geräte</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über...</translation>
    </message>
    <message>
        <source>&amp;Legend</source>
        <translation>&amp;Legende</translation>
    </message>
    <message>
        <source>&amp;Show Comm Progress</source>
        <translation>Kommunikations&amp;fortschritt anzeigen</translation>
    </message>
    <message>
        <source>Show Communication &amp;Interfaces</source>
        <translation>Kommunikations&amp;schnittstellen anzeigen</translation>
    </message>
    <message>
        <source>&amp;Arrange</source>
        <translation>&amp;Anordnen</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>Ü&amp;berlappend</translation>
    </message>
    <message>
        <source>&amp;Minimize All</source>
        <translation>Alle &amp;minimieren</translation>
    </message>
    <message>
        <source>Tile &amp;Horizontally</source>
        <translation>&amp;Horizontal nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Tile Vertically</source>
        <translation>&amp;Vertikal nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Read Data From Tavrilon Device</source>
        <translation>Daten aus Tavrilon-Gerät &amp;lesen</translation>
    </message>
    <message>
        <source>&amp;Load Parameters Into Tavrilon Device</source>
        <translation>Parameter in Tavrilon-Gerät &amp;laden</translation>
    </message>
    <message>
        <source>&amp;Format Memory</source>
        <translation>Speicher &amp;formatieren</translation>
    </message>
    <message>
        <source>Show &amp;Clock</source>
        <translation>&amp;Uhr anzeigen</translation>
    </message>
    <message>
        <source>&amp;View Status</source>
        <translation>&amp;Status anzeigen</translation>
    </message>
    <message>
        <source>View &amp;Parameters</source>
        <translation>&amp;Parameter anzeigen</translation>
    </message>
    <message>
        <source>&amp;Initiate communications</source>
        <translation>Kommunikation &amp;starten</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Call</source>
        <translation>&amp;Anrufen</translation>
    </message>
    <message>
        <source>&amp;Hangup</source>
        <translation>Auf&amp;legen</translation>
    </message>
    <message>
        <source>File &amp;versions</source>
        <translation>Datei&amp;versionen</translation>
    </message>
    <message>
        <source>&amp;Download Firmware</source>
        <translation>Firmware &amp;herunterladen</translation>
    </message>
    <message>
        <source>&amp;Read Only New Data</source>
        <translation>Nur &amp;neue Daten lesen</translation>
    </message>
    <message>
        <source>&amp;New Profile</source>
        <translation>&amp;Neues Profil</translation>
    </message>
    <message>
        <source>&amp;Delete User Profile</source>
        <translation>Benutzerprofil &amp;löschen</translation>
    </message>
    <message>
        <source>Open a saved registration</source>
        <translation>Eine gespeicherte Aufzeichnung öffnen</translation>
    </message>
    <message>
        <source>Open status file</source>
        <translation>Statusdatei öffnen</translation>
    </message>
    <message>
        <source>Show Graph Legend</source>
        <translation>Legende der Grafik anzeigen</translation>
    </message>
    <message>
        <source>The About box</source>
        <translation>Informationen über das Programm</translation>
    </message>
    <message>
        <source>Select active language</source>
        <translation>Sprache wählen</translation>
    </message>
    <message>
        <source>Properties for TavriLon</source>
        <translation>Eigenschaften von TavriLon</translation>
    </message>
    <message>
        <source>Show recent used files</source>
        <translation>Zuletzt verwendete Dateien anzeigen</translation>
    </message>
    <message>
        <source>Quit TavriLon, prompting to save documents</source>
        <translation>TavriLon beenden, ungespeicherte Dokumente abfragen</translation>
    </message>
    <message>
        <source>Read Tavrilon Device</source>
        <translation>Tavrilon-Gerät lesen</translation>
    </message>
    <message>
        <source>Load parameters into Tavrilon Device</source>
        <translation>Parameter in das Tavrilon-Gerät laden</translation>
    </message>
    <message>
        <source>Load Parameters</source>
        <translation>Parameter laden</translation>
    </message>
    <message>
        <source>Read Data</source>
        <translation>Daten lesen</translation>
    </message>
    <message>
        <source>Open Data</source>
        <translation>Daten öffnen</translation>
    </message>
    <message>
        <source>Read Status</source>
        <translation>Status lesen</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Schwedisch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italienisch</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Hauptsymbolleiste</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>No Communication Interfaces found</source>
        <translation>Keine Kommunikationsschnittstellen gefunden</translation>
    </message>
    <message>
        <source>Select Interface To Use</source>
        <translation>Zu verwendende Schnittstelle wählen</translation>
    </message>
    <message>
        <source>Failed to open file %s
%s</source>
        <translation>Datei %s konnte nicht geöffnet werden
%s</translation>
    </message>
    <message>
        <source>Failed to open Status file %s.
%s</source>
        <translation>Statusdatei %s konnte nicht geöffnet werden.
%s</translation>
    </message>
    <message>
        <source>Cannot open file %s</source>
        <translation>Datei %s kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Property value error
%s</source>
        <translation>Fehler in einem Eigenschaftswert
%s</translation>
    </message>
    <message>
        <source>&amp;Print Graph</source>
        <translation>Grafik &amp;drucken</translation>
    </message>
    <message>
        <source>Project report</source>
        <translation>Projektbericht</translation>
    </message>
    <message>
        <source>Print this document</source>
        <translation>Dieses Dokument drucken</translation>
    </message>
    <message>
        <source>Print Project report</source>
        <translation>Projektbericht drucken</translation>
    </message>
    <message>
        <source>&amp;Set Clock</source>
        <translation>Uhr &amp;stellen</translation>
    </message>
    <message>
        <source>Always Read Data</source>
        <translation>Daten immer lesen</translation>
    </message>
    <message>
        <source>Cancel current action</source>
        <translation>Aktuelle Aktion abbrechen</translation>
    </message>
    <message>
        <source>Create a new profile</source>
        <translation>Ein neues Profil anlegen</translation>
    </message>
    <message>
        <source>Delete user profile(s)</source>
        <translation>Benutzerprofil(e) löschen</translation>
    </message>
    <message>
        <source>Edit parameters</source>
        <translation>Parameter bearbeiten</translation>
    </message>
    <message>
        <source>Format Memory (skip checks)</source>
        <translation>Speicher formatieren (ohne Prüfungen)</translation>
    </message>
    <message>
        <source>Format Memory in TavriLon</source>
        <translation>Speicher im TavriLon formatieren</translation>
    </message>
    <message>
        <source>Format connected device, skipping all pre-format checks</source>
        <translation>Angeschlossenes Gerät formatieren, ohne Prüfungen vor dem Formatieren</translation>
    </message>
    <message>
        <source>Get supported versions from TavriLon</source>
        <translation>Unterstützte Versionen vom TavriLon abfragen</translation>
    </message>
    <message>
        <source>Hangup from TavriLon</source>
        <translation>Verbindung zum TavriLon beenden</translation>
    </message>
    <message>
        <source>Initialize a new parameters file</source>
        <translation>Eine neue Parameterdatei anlegen</translation>
    </message>
    <message>
        <source>Initiate coummunications with TQComm server</source>
        <translation>Kommunikation mit dem TQComm-Server aufnehmen</translation>
    </message>
    <message>
        <source>Make a Call to TavriLon</source>
        <translation>TavriLon anrufen</translation>
    </message>
    <message>
        <source>Printer settings</source>
        <translation>Druckereinstellungen</translation>
    </message>
    <message>
        <source>Set Clock in TavriLon</source>
        <translation>Uhr im TavriLon stellen</translation>
    </message>
    <message>
        <source>Show Clock in TavriLon</source>
        <translation>Uhr im TavriLon anzeigen</translation>
    </message>
    <message>
        <source>Show communication progress (Application &lt;-&gt; Server)</source>
        <translation>Kommunikationsfortschritt anzeigen (Anwendung &lt;-&gt; Server)</translation>
    </message>
    <message>
        <source>View Status in TavriLon</source>
        <translation>Status im TavriLon anzeigen</translation>
    </message>
    <message>
        <source>View parameters</source>
        <translation>Parameter anzeigen</translation>
    </message>
    <message>
        <source>View parameters in Tavrilon Device</source>
        <translation>Parameter im Tavrilon-Gerät anzeigen</translation>
    </message>
    <message>
        <source>The language module %s is damaged and was not loaded.</source>
        <translation>Das Sprachmodul %s ist beschädigt und wurde nicht geladen.</translation>
    </message>
    <message>
        <source>Cannot create folder %s</source>
        <translation>Der Ordner %s kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Close commun&amp;ications</source>
        <translation>Kommun&amp;ikation beenden</translation>
    </message>
    <message>
        <source>Data windows are not available.</source>
        <translation>Datenfenster sind nicht verfügbar.</translation>
    </message>
    <message>
        <source>Exception %s raised during print with message:&#xd;&#xa;&#x9;%s</source>
        <translation>Beim Drucken trat die Ausnahme %s auf, mit der Meldung:&#xd;&#xa;&#x9;%s</translation>
    </message>
    <message>
        <source>Failed to open Status file %s.</source>
        <translation>Die Statusdatei %s kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Failed to open Status file %s.&#xd;&#xa;%s</source>
        <translation>Die Statusdatei %s kann nicht geöffnet werden.&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Failed to open file %s&#xd;&#xa;%s</source>
        <translation>Die Datei %s kann nicht geöffnet werden&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>File %1 can&apos;t be opened.</source>
        <translation>Die Datei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>No Profile to delete</source>
        <translation>Es gibt kein Profil zum Löschen</translation>
    </message>
    <message>
        <source>Profile: </source>
        <translation>Profil: </translation>
    </message>
    <message>
        <source>Property value error&#xd;&#xa;%s</source>
        <translation>Fehlerhafter Eigenschaftswert&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>The parameters of the device were read into %s, but no parameter window is available to show them.</source>
        <translation>Die Parameter des Geräts wurden in %s gelesen, aber kein Parameterfenster ist verfügbar, um sie anzuzeigen.</translation>
    </message>
    <message>
        <source>The status of the device was read into %s, but no status window is available to show it.</source>
        <translation>Der Status des Geräts wurde in %s gelesen, aber kein Statusfenster ist verfügbar, um ihn anzuzeigen.</translation>
    </message>
    <message>
        <source>The system printer &quot;%s&quot; is unavailable: %s.&#xd;&#xa;Print to a file instead?</source>
        <translation>Der Systemdrucker &quot;%s&quot; ist nicht verfügbar: %s.&#xd;&#xa;Stattdessen in eine Datei drucken?</translation>
    </message>
    <message>
        <source>Unexpected error: </source>
        <translation>Unerwarteter Fehler: </translation>
    </message>
    <message>
        <source>&amp;Dummy</source>
        <translation>&amp;Platzhalter</translation>
    </message>
    <message>
        <source>E&amp;nglish</source>
        <translation>E&amp;nglisch</translation>
    </message>
</context>
<context>
    <name>TfrmLangSelect</name>
    <message>
        <source>Select language</source>
        <translation>Sprache wählen</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Schwedisch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italienisch</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The program needs to be restarted to load the new language. Close program now?</source>
        <translation>Das Programm muss neu gestartet werden, um die neue Sprache zu laden. Programm jetzt beenden?</translation>
    </message>
</context>
<context>
    <name>TStatusFrm</name>
    <message>
        <source>Memory not initialized</source>
        <translation>Speicher nicht initialisiert</translation>
    </message>
    <message>
        <source>Memory initialized, not empty</source>
        <translation>Speicher initialisiert, nicht leer</translation>
    </message>
    <message>
        <source>Memory initialized and empty</source>
        <translation>Speicher initialisiert und leer</translation>
    </message>
    <message>
        <source>Data read</source>
        <translation>Daten gelesen</translation>
    </message>
    <message>
        <source>Data not read</source>
        <translation>Daten nicht gelesen</translation>
    </message>
    <message>
        <source>Valid</source>
        <translation>Gültig</translation>
    </message>
    <message>
        <source>Checksum failure</source>
        <translation>Prüfsummenfehler</translation>
    </message>
    <message>
        <source>Status: </source>
        <translation>Status: </translation>
    </message>
    <message>
        <source>Unit id</source>
        <translation>Geräte-ID</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Max G</source>
        <translation>Max. G</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Ladung</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Pufferbatterie</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>BIOS</source>
        <translation>BIOS</translation>
    </message>
    <message>
        <source>EEPROM</source>
        <translation>EEPROM</translation>
    </message>
    <message>
        <source>MCU</source>
        <translation>MCU</translation>
    </message>
</context>
<context>
    <name>TLegendFrm</name>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
    <message>
        <source>Tilt bar</source>
        <translation>Neigungsbalken</translation>
    </message>
    <message>
        <source>Channel + Position</source>
        <translation>Kanal + Position</translation>
    </message>
    <message>
        <source>Acceleration + Angle</source>
        <translation>Beschleunigung + Winkel</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Vibration</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>U/D</source>
        <translation>Kopfüber</translation>
    </message>
    <message>
        <source>Moisture</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>GPS Data</source>
        <translation>GPS-Daten</translation>
    </message>
    <message>
        <source>GPS Error</source>
        <translation>GPS-Fehler</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About TavriLon</source>
        <translation>Über TavriLon</translation>
    </message>
    <message>
        <source>Visit us online at</source>
        <translation>Besuchen Sie uns im Internet unter</translation>
    </message>
    <message>
        <source>&amp;Modules</source>
        <translation>&amp;Module</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Running in %d bit mode under&#xd;&#xa;%s (%s %s)</source>
        <translation>Läuft im %d-Bit-Modus unter&#xd;&#xa;%s (%s %s)</translation>
    </message>
</context>
<context>
    <name>TLoadedModulesFrm</name>
    <message>
        <source>Loaded Modules</source>
        <translation>Geladene Module</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instanz</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TTqDataFrm</name>
    <message>
        <source>LibreOffice Calc is not installed</source>
        <translation>LibreOffice Calc ist nicht installiert</translation>
    </message>
    <message>
        <source>&amp;Graph</source>
        <translation>&amp;Grafik</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Berichte</translation>
    </message>
    <message>
        <source>Z&amp;oom</source>
        <translation>Z&amp;oom</translation>
    </message>
    <message>
        <source>Acc &amp;X</source>
        <translation>Beschl. &amp;X</translation>
    </message>
    <message>
        <source>Acc &amp;Y</source>
        <translation>Beschl. &amp;Y</translation>
    </message>
    <message>
        <source>Acc &amp;Z</source>
        <translation>Beschl. &amp;Z</translation>
    </message>
    <message>
        <source>&amp;Rh</source>
        <translation>&amp;Feuchte</translation>
    </message>
    <message>
        <source>&amp;Temp</source>
        <translation>&amp;Temperatur</translation>
    </message>
    <message>
        <source>&amp;Pressure</source>
        <translation>&amp;Druck</translation>
    </message>
    <message>
        <source>T&amp;ilt</source>
        <translation>&amp;Neigung</translation>
    </message>
    <message>
        <source>&amp;GPS</source>
        <translation>&amp;GPS</translation>
    </message>
    <message>
        <source>&amp;Angle</source>
        <translation>&amp;Winkel</translation>
    </message>
    <message>
        <source>&amp;External Switch</source>
        <translation>&amp;Externer Schalter</translation>
    </message>
    <message>
        <source>A&amp;dd Comment</source>
        <translation>Kommentar &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Export to &amp;browser</source>
        <translation>In den &amp;Browser exportieren</translation>
    </message>
    <message>
        <source>&amp;Set Scale</source>
        <translation>&amp;Skala einstellen</translation>
    </message>
    <message>
        <source>&amp;Zoom in</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Zoom &amp;All</source>
        <translation>&amp;Alles zeigen</translation>
    </message>
    <message>
        <source>&amp;Link to Excel</source>
        <translation>Mit Excel &amp;verknüpfen</translation>
    </message>
    <message>
        <source>&amp;Print Graph</source>
        <translation>Grafik &amp;drucken</translation>
    </message>
    <message>
        <source>P&amp;roject report</source>
        <translation>P&amp;rojektbericht</translation>
    </message>
    <message>
        <source>&amp;Acc Histogram</source>
        <translation>Beschleunigungs-&amp;Histogramm</translation>
    </message>
    <message>
        <source>&amp;Top 10 acc values</source>
        <translation>&amp;Top-10-Beschleunigungswerte</translation>
    </message>
    <message>
        <source>Select Sensor</source>
        <translation>Sensor wählen</translation>
    </message>
    <message>
        <source>Select %s sensor</source>
        <translation>Sensor für %s wählen</translation>
    </message>
    <message>
        <source>Internal sensor</source>
        <translation>Interner Sensor</translation>
    </message>
    <message>
        <source>Ext. sensor %d</source>
        <translation>Ext. Sensor %d</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>Loading data...</source>
        <translation>Daten werden geladen...</translation>
    </message>
    <message>
        <source>File contains no data!</source>
        <translation>Die Datei enthält keine Daten!</translation>
    </message>
    <message>
        <source>Close &amp;Link to Excel</source>
        <translation>&amp;Verknüpfung mit Excel beenden</translation>
    </message>
    <message>
        <source>Closing link to excel...</source>
        <translation>Verknüpfung mit Excel wird beendet...</translation>
    </message>
    <message>
        <source>Comments has been modified. Save changes?</source>
        <translation>Die Kommentare wurden geändert. Änderungen speichern?</translation>
    </message>
    <message>
        <source>Failed to open web browser.&#xd;&#xa;URL: %s</source>
        <translation>Der Webbrowser kann nicht geöffnet werden.&#xd;&#xa;URL: %s</translation>
    </message>
    <message>
        <source>Failed to save comments&#xd;&#xa;%s</source>
        <translation>Die Kommentare können nicht gespeichert werden&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Fileformat not supported. Please select from listed formats.</source>
        <translation>Dateiformat nicht unterstützt. Bitte wählen Sie eines der aufgeführten Formate.</translation>
    </message>
    <message>
        <source>Graph is linked to Excel. Link must first be closed.</source>
        <translation>Die Grafik ist mit Excel verknüpft. Die Verknüpfung muss zuerst beendet werden.</translation>
    </message>
    <message>
        <source>Initial graph value invalid&#xd;&#xa;%s</source>
        <translation>Ungültiger Anfangswert der Grafik&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Saving %s failed: %s</source>
        <translation>Speichern von %s fehlgeschlagen: %s</translation>
    </message>
    <message>
        <source>Show near value is turned off when using filter.</source>
        <translation>Die Anzeige des nächsten Werts ist ausgeschaltet, solange ein Filter verwendet wird.</translation>
    </message>
    <message>
        <source>Show near value is turned on again.</source>
        <translation>Die Anzeige des nächsten Werts ist wieder eingeschaltet.</translation>
    </message>
    <message>
        <source>The link to the spreadsheet could not be made:&#xd;&#xa;%s</source>
        <translation>Die Verknüpfung mit der Tabellenkalkulation kann nicht hergestellt werden:&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>The local web server is not available.</source>
        <translation>Der lokale Webserver ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>&amp;All scales</source>
        <translation>&amp;Alle Skalen</translation>
    </message>
    <message>
        <source>&amp;Free time scale</source>
        <translation>&amp;Freie Zeitskala</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Pressure scale</source>
        <translation>&amp;Druckskala</translation>
    </message>
    <message>
        <source>&amp;Rh scale</source>
        <translation>F&amp;euchteskala</translation>
    </message>
    <message>
        <source>&amp;Save As...</source>
        <translation>&amp;Speichern unter...</translation>
    </message>
    <message>
        <source>&amp;Temp scale</source>
        <translation>&amp;Temp.-Skala</translation>
    </message>
    <message>
        <source>A&amp;cc scale</source>
        <translation>&amp;Beschl.-Skala</translation>
    </message>
    <message>
        <source>Add comment to graph</source>
        <translation>Kommentar zur Grafik hinzufügen</translation>
    </message>
    <message>
        <source>Change Scale parameters for the graph</source>
        <translation>Skalen der Grafik ändern</translation>
    </message>
    <message>
        <source>Click and drag the desired area</source>
        <translation>Klicken und den gewünschten Bereich aufziehen</translation>
    </message>
    <message>
        <source>Edit filter settings</source>
        <translation>Filtereinstellungen bearbeiten</translation>
    </message>
    <message>
        <source>EditFilter</source>
        <translation>Filter bearbeiten</translation>
    </message>
    <message>
        <source>Enable/Disable, Filter A</source>
        <translation>Filter A ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, Filter B</source>
        <translation>Filter B ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, Filter C</source>
        <translation>Filter C ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, Filter D</source>
        <translation>Filter D ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, acceleration graph X</source>
        <translation>Beschleunigungsgrafik X ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, acceleration graph Y</source>
        <translation>Beschleunigungsgrafik Y ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, acceleration graph Z</source>
        <translation>Beschleunigungsgrafik Z ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, graph Angle</source>
        <translation>Grafik Winkel ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, graph External Switch</source>
        <translation>Grafik Externer Schalter ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, graph GPS</source>
        <translation>Grafik GPS ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, graph Pressure</source>
        <translation>Grafik Druck ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, graph Rh</source>
        <translation>Grafik Feuchte ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, graph Temp</source>
        <translation>Grafik Temperatur ein/aus</translation>
    </message>
    <message>
        <source>Enable/Disable, graph Tilt</source>
        <translation>Grafik Neigung ein/aus</translation>
    </message>
    <message>
        <source>FilterA</source>
        <translation>Filter A</translation>
    </message>
    <message>
        <source>FilterB</source>
        <translation>Filter B</translation>
    </message>
    <message>
        <source>FilterC</source>
        <translation>Filter C</translation>
    </message>
    <message>
        <source>FilterD</source>
        <translation>Filter D</translation>
    </message>
    <message>
        <source>Free time scale</source>
        <translation>Freie Zeitskala</translation>
    </message>
    <message>
        <source>Load into Tavrilon Device</source>
        <translation>In das Tavrilon-Gerät laden</translation>
    </message>
    <message>
        <source>Load previous saved registration file</source>
        <translation>Eine gespeicherte Aufzeichnungsdatei laden</translation>
    </message>
    <message>
        <source>LoadParamTR</source>
        <translation>Parameter laden</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Read from Tavrilon Device</source>
        <translation>Aus dem Tavrilon-Gerät lesen</translation>
    </message>
    <message>
        <source>ReadTR</source>
        <translation>Gerät lesen</translation>
    </message>
    <message>
        <source>Save registration as new file or text</source>
        <translation>Aufzeichnung als neue Datei oder als Text speichern</translation>
    </message>
    <message>
        <source>Scale 1 hour</source>
        <translation>Skala 1 Stunde</translation>
    </message>
    <message>
        <source>Scale 10 days</source>
        <translation>Skala 10 Tage</translation>
    </message>
    <message>
        <source>Scale 10 min</source>
        <translation>Skala 10 min</translation>
    </message>
    <message>
        <source>Scale 12 hours</source>
        <translation>Skala 12 Stunden</translation>
    </message>
    <message>
        <source>Scale 20 days</source>
        <translation>Skala 20 Tage</translation>
    </message>
    <message>
        <source>Scale 24 hours</source>
        <translation>Skala 24 Stunden</translation>
    </message>
    <message>
        <source>Scale 40 days</source>
        <translation>Skala 40 Tage</translation>
    </message>
    <message>
        <source>Scale 5 days</source>
        <translation>Skala 5 Tage</translation>
    </message>
    <message>
        <source>Scale 60 sec</source>
        <translation>Skala 60 s</translation>
    </message>
    <message>
        <source>Scale Database</source>
        <translation>Skala gesamte Daten</translation>
    </message>
    <message>
        <source>Set time frame for graph</source>
        <translation>Zeitrahmen der Grafik festlegen</translation>
    </message>
    <message>
        <source>Set time scale to entire data range</source>
        <translation>Zeitskala auf den gesamten Datenbereich setzen</translation>
    </message>
    <message>
        <source>Show map</source>
        <translation>Karte anzeigen</translation>
    </message>
    <message>
        <source>T&amp;ime scale</source>
        <translation>&amp;Zeitskala</translation>
    </message>
    <message>
        <source>View data and GPS route in a browser</source>
        <translation>Daten und GPS-Route im Browser anzeigen</translation>
    </message>
</context>
<context>
    <name>TParamFrmEx</name>
    <message>
        <source>%s stopped: %s</source>
        <translation>%s abgebrochen: %s</translation>
    </message>
    <message>
        <source>%s failed: %s</source>
        <translation>%s fehlgeschlagen: %s</translation>
    </message>
    <message>
        <source> - Missing APN</source>
        <translation> - APN fehlt</translation>
    </message>
    <message>
        <source> - Missing Alarm number.</source>
        <translation> - Alarmnummer fehlt.</translation>
    </message>
    <message>
        <source>Alarms will NOT be sent!</source>
        <translation>Alarme werden NICHT gesendet!</translation>
    </message>
    <message>
        <source>Alarms will NOT be sent. Are you sure you want to continue?</source>
        <translation>Alarme werden NICHT gesendet. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>GSM Alarm configuration errors:</source>
        <translation>Fehler in der GSM-Alarmkonfiguration:</translation>
    </message>
    <message>
        <source>Invalid GPS interval</source>
        <translation>Ungültiges GPS-Intervall</translation>
    </message>
    <message>
        <source>Not logical start and end time</source>
        <translation>Start- und Endzeit passen nicht zusammen</translation>
    </message>
    <message>
        <source>Save changes before loading parameters into Tavrilon device?</source>
        <translation>Änderungen speichern, bevor die Parameter in das Tavrilon-Gerät geladen werden?</translation>
    </message>
    <message>
        <source>Failed to save parameters.&#xd;&#xa;%1</source>
        <translation>Die Parameter konnten nicht gespeichert werden.&#xd;&#xa;%1</translation>
    </message>
    <message>
        <source>Failed to save parameters.&#xd;&#xa;%s</source>
        <translation>Die Parameter konnten nicht gespeichert werden.&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Error downloading parameters into Tavrilon Device. Aborting.</source>
        <translation>Fehler beim Laden der Parameter in das Tavrilon-Gerät. Der Vorgang wird abgebrochen.</translation>
    </message>
    <message>
        <source>Load failed: Communication Error.</source>
        <translation>Laden fehlgeschlagen: Kommunikationsfehler.</translation>
    </message>
    <message>
        <source>Loading of parameters is aborted!!</source>
        <translation>Das Laden der Parameter wurde abgebrochen!!</translation>
    </message>
    <message>
        <source>The Tavrilon device&apos;s firmware is older than this parameter set needs: read the parameters from the device, set them again and load them.</source>
        <translation>Die Firmware des Tavrilon-Geräts ist älter, als dieser Parametersatz es verlangt: Lesen Sie die Parameter aus dem Gerät, stellen Sie sie neu ein und laden Sie sie.</translation>
    </message>
    <message>
        <source>This parameter set was made for older Tavrilon device firmware: read the parameters from the device, set them again and load them.</source>
        <translation>Dieser Parametersatz wurde für eine ältere Firmware des Tavrilon-Geräts erstellt: Lesen Sie die Parameter aus dem Gerät, stellen Sie sie neu ein und laden Sie sie.</translation>
    </message>
    <message>
        <source>The new parameters did not read back whole. Nothing was changed in the Tavrilon device.</source>
        <translation>Die neuen Parameter ließen sich nicht vollständig zurücklesen. Im Tavrilon-Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The parameters read from the Tavrilon device are damaged. Nothing was changed in it. Read them again, or have the device checked if they stay damaged.</source>
        <translation>Die aus dem Tavrilon-Gerät gelesenen Parameter sind beschädigt. Im Gerät wurde nichts geändert. Lesen Sie sie erneut, oder lassen Sie das Gerät prüfen, wenn sie beschädigt bleiben.</translation>
    </message>
    <message>
        <source>The parameters read from the Tavrilon device cannot be read as its own. Nothing was changed in it.</source>
        <translation>Die aus dem Tavrilon-Gerät gelesenen Parameter lassen sich nicht als seine eigenen lesen. Im Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The connected Tavrilon device is %1, but the parameters were set up for %2.&#xd;&#xa;&#xd;&#xa;Load them into %1 anyway?</source>
        <translation>Das angeschlossene Tavrilon-Gerät ist %1, die Parameter wurden aber für %2 eingerichtet.&#xd;&#xa;&#xd;&#xa;Trotzdem in %1 laden?</translation>
    </message>
    <message>
        <source>The parameters were set up for %1. Nothing was changed in %2.</source>
        <translation>Die Parameter wurden für %1 eingerichtet. In %2 wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The file %1 is damaged or is not a parameter file.</source>
        <translation>Die Datei %1 ist beschädigt oder keine Parameterdatei.</translation>
    </message>
    <message>
        <source>No loader is available: parameters cannot be loaded into a device.</source>
        <translation>Es ist kein Ladeprogramm verfügbar: Parameter können nicht in ein Gerät geladen werden.</translation>
    </message>
    <message>
        <source>Default parameters saved.</source>
        <translation>Standardparameter gespeichert.</translation>
    </message>
    <message>
        <source>Save changes before closing?</source>
        <translation>Änderungen vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Warning! Scheduled alarm period contains no alarms!</source>
        <translation>Warnung! Die geplante Alarmperiode enthält keine Alarme!</translation>
    </message>
    <message>
        <source> [Read Only]</source>
        <translation> [Schreibgeschützt]</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Laden</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Read</source>
        <translation>L&amp;esen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>Battery type: </source>
        <translation>Batterietyp: </translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Edit profile </source>
        <translation>Profil bearbeiten </translation>
    </message>
    <message>
        <source>Estimated Battery Usage:</source>
        <translation>Geschätzter Batterieverbrauch:</translation>
    </message>
    <message>
        <source>No device selected</source>
        <translation>Kein Gerät ausgewählt</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Parameters defined for device:</source>
        <translation>Parameter festgelegt für Gerät:</translation>
    </message>
    <message>
        <source>Primary %.0f mAh , Secondary %.0f mAh</source>
        <translation>Primär %.0f mAh , Sekundär %.0f mAh</translation>
    </message>
    <message>
        <source>S&amp;elect Tavrilon Device</source>
        <translation>Tavrilon-Gerät &amp;auswählen</translation>
    </message>
    <message>
        <source>Save Parameter File</source>
        <translation>Parameterdatei speichern</translation>
    </message>
    <message>
        <source>Select art.no and battery under Tavrilon Device Details</source>
        <translation>Wählen Sie Art.-Nr. und Batterie unter Tavrilon-Gerätedetails</translation>
    </message>
    <message>
        <source>Target Tavrilon Device</source>
        <translation>Ziel-Tavrilon-Gerät</translation>
    </message>
    <message>
        <source>Tavrilon Device &amp;Details</source>
        <translation>Tavrilon-Geräte&amp;details</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Acc Registration level to low for selected device on one or more channels and will be adjusted to %1 G</source>
        <translation>Die Registrierschwelle der Beschleunigung ist für das gewählte Gerät auf einem oder mehreren Kanälen zu niedrig und wird auf %1 G angehoben</translation>
    </message>
    <message>
        <source>Acc Alarm level to low for selected device on one or more channels and will be adjusted to %1 G</source>
        <translation>Die Alarmschwelle der Beschleunigung ist für das gewählte Gerät auf einem oder mehreren Kanälen zu niedrig und wird auf %1 G angehoben</translation>
    </message>
    <message>
        <source>The setting %1 in %2 is empty.</source>
        <translation>Die Einstellung %1 in %2 ist leer.</translation>
    </message>
    <message>
        <source>The setting %1 in %2 is not a number.</source>
        <translation>Die Einstellung %1 in %2 ist keine Zahl.</translation>
    </message>
    <message>
        <source>The record period from %1 to %2 is too long: the latest stop allowed is %3.</source>
        <translation>Der Aufzeichnungszeitraum von %1 bis %2 ist zu lang: Das späteste erlaubte Ende ist %3.</translation>
    </message>
    <message>
        <source>Scheduled period %1 (%2 to %3) stops before it starts.</source>
        <translation>Die Zeitplanperiode %1 (%2 bis %3) endet, bevor sie beginnt.</translation>
    </message>
    <message>
        <source>Scheduled period %1 (%2 to %3) lies outside the record period (%4 to %5).</source>
        <translation>Die Zeitplanperiode %1 (%2 bis %3) liegt außerhalb des Aufzeichnungszeitraums (%4 bis %5).</translation>
    </message>
</context>
<context>
    <name>tavrilon::TDateTimeFrm</name>
    <message>
        <source>%1 is no date: %2 has %3 days.</source>
        <translation>%1 ist kein gültiges Datum: %2 hat %3 Tage.</translation>
    </message>
    <message>
        <source>The year &quot;%2&quot; in %1 cannot be read. Type it with four digits, or with two for the years %3 to %4.</source>
        <translation>Das Jahr &quot;%2&quot; in %1 ist nicht lesbar. Geben Sie es mit vier Ziffern ein oder mit zwei für die Jahre %3 bis %4.</translation>
    </message>
    <message>
        <source>%1 lies before the earliest date allowed here, %2.</source>
        <translation>%1 liegt vor dem frühesten hier erlaubten Zeitpunkt, %2.</translation>
    </message>
    <message>
        <source>%1 lies after the latest date allowed here, %2.</source>
        <translation>%1 liegt nach dem spätesten hier erlaubten Zeitpunkt, %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no date: type it as %2.</source>
        <translation>&quot;%1&quot; ist kein Datum: Geben Sie es ein wie %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no time: type it as %2.</source>
        <translation>&quot;%1&quot; ist keine Uhrzeit: Geben Sie sie ein wie %2.</translation>
    </message>
    <message>
        <source>%1 is no date: there is no day %2.</source>
        <translation>%1 ist kein gültiges Datum: Einen Tag %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no date: there is no month %2.</source>
        <translation>%1 ist kein gültiges Datum: Einen Monat %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no time: there is no hour %2.</source>
        <translation>%1 ist keine gültige Uhrzeit: Eine Stunde %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no time: there is no minute %2.</source>
        <translation>%1 ist keine gültige Uhrzeit: Eine Minute %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no time: there is no second %2.</source>
        <translation>%1 ist keine gültige Uhrzeit: Eine Sekunde %2 gibt es nicht.</translation>
    </message>
</context>
<context>
    <name>TTrmConDlg</name>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Communication progress</source>
        <translation>Kommunikationsfortschritt</translation>
    </message>
    <message>
        <source>Connecting TQ52 device</source>
        <translation>Verbindung mit dem TQ52-Gerät wird hergestellt</translation>
    </message>
    <message>
        <source>For all other communication alternatives, press the &quot;Check limit&quot;&#xa;button on the Device, a LED starts to blink.</source>
        <translation>Bei allen anderen Verbindungsarten drücken Sie die Taste &quot;Check limit&quot;&#xa;am Gerät, bis eine LED zu blinken beginnt.</translation>
    </message>
    <message>
        <source>If you use the infrared interface accessory, place it on the Device&#xa;and press the button until a LED starts to blink.</source>
        <translation>Wenn Sie das Infrarot-Zubehör verwenden, setzen Sie es auf das Gerät&#xa;und drücken Sie seine Taste, bis eine LED zu blinken beginnt.</translation>
    </message>
    <message>
        <source>Press proceed to continue.</source>
        <translation>Klicken Sie auf Weiter, um fortzufahren.</translation>
    </message>
    <message>
        <source>Proceed</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Transfering data</source>
        <translation>Daten werden übertragen</translation>
    </message>
</context>
<context>
    <name>tavrilon::TTqDataFrm</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Comment location</source>
        <translation>Position des Kommentars</translation>
    </message>
    <message>
        <source>Loading data...</source>
        <translation>Daten werden geladen...</translation>
    </message>
</context>
<context>
    <name>TSystemPrintJob</name>
    <message>
        <source>(none)</source>
        <translation>(keiner)</translation>
    </message>
    <message>
        <source>The print job for the printer &quot;%1&quot; did not reach the printing system: %2</source>
        <translation>Der Druckauftrag für den Drucker &quot;%1&quot; hat das Drucksystem nicht erreicht: %2</translation>
    </message>
    <message>
        <source>no system printer is chosen</source>
        <translation>es ist kein Systemdrucker gewählt</translation>
    </message>
    <message>
        <source>the job&apos;s file %1 could not be read whole</source>
        <translation>die Datei %1 des Auftrags konnte nicht vollständig gelesen werden</translation>
    </message>
    <message>
        <source>the job&apos;s file %1 could not be read: %2</source>
        <translation>die Datei %1 des Auftrags konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the printing system at %1 does not answer (%2)</source>
        <translation>das Drucksystem auf %1 antwortet nicht (%2)</translation>
    </message>
    <message>
        <source>the printing system does not answer</source>
        <translation>das Drucksystem antwortet nicht</translation>
    </message>
    <message>
        <source>the printing system does not know it</source>
        <translation>das Drucksystem kennt ihn nicht</translation>
    </message>
    <message>
        <source>the job was refused</source>
        <translation>der Auftrag wurde abgelehnt</translation>
    </message>
    <message>
        <source>the printing system closed the connection</source>
        <translation>das Drucksystem hat die Verbindung getrennt</translation>
    </message>
</context>
<context>
    <name>TPrintFileTarget</name>
    <message>
        <source>it is in use by another program (nothing was written; try again when it is free)</source>
        <translation>sie wird von einem anderen Programm verwendet (es wurde nichts geschrieben; versuchen Sie es erneut, wenn sie frei ist)</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2</source>
        <translation>Die Datei &quot;%1&quot; konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; could not be written: %2</source>
        <translation>In den Ordner &quot;%1&quot; konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The print into &quot;%1&quot; was aborted before the whole document was written.</source>
        <translation>Der Druck in &quot;%1&quot; wurde abgebrochen, bevor das ganze Dokument geschrieben war.</translation>
    </message>
</context>
<context>
    <name>TUserFileWrite</name>
    <message>
        <source>The file &quot;%1&quot; is in use by another program. Nothing was written; try again when it is free.</source>
        <translation>Die Datei &quot;%1&quot; wird von einem anderen Programm verwendet. Es wurde nichts geschrieben; versuchen Sie es erneut, wenn sie frei ist.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is in use by another program. Nothing was written: the wait for it was cancelled.</source>
        <translation>Die Datei &quot;%1&quot; wird von einem anderen Programm verwendet. Es wurde nichts geschrieben: das Warten darauf wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>Cannot write into the folder &quot;%1&quot;. %2</source>
        <translation>In den Ordner &quot;%1&quot; kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>The save into &quot;%1&quot; was stopped before all was written.</source>
        <translation>Das Speichern in &quot;%1&quot; wurde abgebrochen, bevor alles geschrieben war.</translation>
    </message>
</context>
<context>
    <name>THandOverProgress</name>
    <message>
        <source>Saving...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Writing into &quot;%1&quot;...</source>
        <translation>Schreiben in &quot;%1&quot;...</translation>
    </message>
</context>
<context>
    <name>TReportPreview</name>
    <message>
        <source>Page %1 / %2</source>
        <translation>Seite %1 / %2</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Writing the pages into &quot;%1&quot;...</source>
        <translation>Die Seiten werden in &quot;%1&quot; geschrieben...</translation>
    </message>
</context>
<context>
    <name>tavrilon::TReportPreview</name>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Nothing was printed: the file &quot;%1&quot; could not be written.</source>
        <translation>Es wurde nichts gedruckt: Die Datei &quot;%1&quot; konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Nothing was printed: the printer &quot;%1&quot; could not be started.</source>
        <translation>Es wurde nichts gedruckt: Der Drucker &quot;%1&quot; konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
</context>
<context>
    <name>tavrilon::TPrnProgFrm</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>Seite:</translation>
    </message>
    <message>
        <source>Printer:</source>
        <translation>Drucker:</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Status: aborting print job...</source>
        <translation>Status: Druckauftrag wird abgebrochen...</translation>
    </message>
    <message>
        <source>Status: not started</source>
        <translation>Status: nicht gestartet</translation>
    </message>
    <message>
        <source>Status: print job aborted...</source>
        <translation>Status: Druckauftrag abgebrochen...</translation>
    </message>
    <message>
        <source>Status: printing...</source>
        <translation>Status: Drucken...</translation>
    </message>
    <message>
        <source>no printer?</source>
        <translation>kein Drucker?</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmRptSettings</name>
    <message>
        <source>A setting with this name already exists (might not be visible for this device). Overwrite?</source>
        <translation>Eine Einstellung mit diesem Namen ist bereits vorhanden (für dieses Gerät vielleicht nicht sichtbar). Überschreiben?</translation>
    </message>
    <message>
        <source>A setting with this name already exists. Overwrite?</source>
        <translation>Eine Einstellung mit diesem Namen ist bereits vorhanden. Überschreiben?</translation>
    </message>
    <message>
        <source>Available settings for device:</source>
        <translation>Verfügbare Einstellungen für das Gerät:</translation>
    </message>
    <message>
        <source>Available settings:</source>
        <translation>Verfügbare Einstellungen:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error reading settingsfile</source>
        <translation>Fehler beim Lesen der Einstellungsdatei</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Load report settings</source>
        <translation>Berichtseinstellungen laden</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save report settings</source>
        <translation>Berichtseinstellungen speichern</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to a %2 g logger. Overwrite it with the settings of this device?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem Gerät mit %2 g Messbereich. Mit den Einstellungen dieses Geräts überschreiben?</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to another device. Overwrite it with the settings of this device?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem anderen Gerät. Mit den Einstellungen dieses Geräts überschreiben?</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to a %2 g logger. Load it with its range of %2 g?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem Gerät mit %2 g Messbereich. Mit ihrem Messbereich von %2 g laden?</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to another device. Load it anyway?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem anderen Gerät. Trotzdem laden?</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmHistSetup</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error writing settingsfile</source>
        <translation>Fehler beim Schreiben der Einstellungsdatei</translation>
    </message>
    <message>
        <source>Histogram report setup</source>
        <translation>Einrichtung des Histogrammberichts</translation>
    </message>
    <message>
        <source>Intervall</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Load settings</source>
        <translation>Einstellungen laden</translation>
    </message>
    <message>
        <source>Loaded settings:</source>
        <translation>Geladene Einstellungen:</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation>Einstellungen speichern</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; is full: nothing was saved.</source>
        <translation>Die Einstellungsdatei &quot;%1&quot; ist voll: Es wurde nichts gespeichert.</translation>
    </message>
</context>
<context>
    <name>TParamFrameEx</name>
    <message>
        <source>This parameter set holds dates outside the dates a Tavrilon device can hold (%1 to %2).</source>
        <translation>Dieser Parametersatz enthält Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%1 bis %2).</translation>
    </message>
    <message>
        <source>The parameter file %1 holds dates outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Parameterdatei %1 enthält Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>The parameters of the recording %1 hold dates outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Parameter der Aufzeichnung %1 enthalten Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>The parameter template holds dates outside the dates a Tavrilon device can hold (%1 to %2).</source>
        <translation>Die Parametervorlage enthält Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%1 bis %2).</translation>
    </message>
    <message>
        <source>The parameter file %1 holds a record period longer than a Tavrilon device records (%2 days at most).</source>
        <translation>Die Parameterdatei %1 enthält einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %2 Tage).</translation>
    </message>
    <message>
        <source>The parameters of the recording %1 hold a record period longer than a Tavrilon device records (%2 days at most).</source>
        <translation>Die Parameter der Aufzeichnung %1 enthalten einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %2 Tage).</translation>
    </message>
    <message>
        <source>The parameter template holds a record period longer than a Tavrilon device records (%1 days at most).</source>
        <translation>Die Parametervorlage enthält einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %1 Tage).</translation>
    </message>
    <message>
        <source>This parameter set holds a record period longer than a Tavrilon device records (%1 days at most).</source>
        <translation>Dieser Parametersatz enthält einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %1 Tage).</translation>
    </message>
    <message>
        <source>The window shows these dates instead:</source>
        <translation>Das Fenster zeigt stattdessen diese Zeitpunkte:</translation>
    </message>
    <message>
        <source>A Tavrilon device cannot record between these dates: the set needs a new record period before it can be saved or loaded.</source>
        <translation>Zwischen diesen Zeitpunkten kann ein Tavrilon-Gerät nicht aufzeichnen: Der Parametersatz braucht einen neuen Aufzeichnungszeitraum, bevor er gespeichert oder geladen werden kann.</translation>
    </message>
    <message>
        <source>The window shows these dates instead, and saves and loads what it shows:</source>
        <translation>Das Fenster zeigt stattdessen diese Zeitpunkte und speichert und lädt, was es zeigt:</translation>
    </message>
    <message>
        <source> - start time %1, shown as %2</source>
        <translation> - Startzeit %1, angezeigt als %2</translation>
    </message>
    <message>
        <source> - stop time %1, shown as %2</source>
        <translation> - Stoppzeit %1, angezeigt als %2</translation>
    </message>
    <message>
        <source> - scheduled period %1 stopping at %2, shown as %3</source>
        <translation> - Zeitplanperiode %1 mit Ende %2, angezeigt als %3</translation>
    </message>
    <message>
        <source>Acc Resolution:</source>
        <translation>Beschl.-Auflösung:</translation>
    </message>
    <message>
        <source>Acceleration:</source>
        <translation>Beschleunigung:</translation>
    </message>
    <message>
        <source>Alarm level:</source>
        <translation>Alarmschwelle:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>Bluetooth:</source>
        <translation>Bluetooth:</translation>
    </message>
    <message>
        <source>Current parameter configuration:</source>
        <translation>Aktuelle Parametereinstellung:</translation>
    </message>
    <message>
        <source>DVA in use:</source>
        <translation>DVA verwendet:</translation>
    </message>
    <message>
        <source>DVA:</source>
        <translation>DVA:</translation>
    </message>
    <message>
        <source>Device capabilities:</source>
        <translation>Fähigkeiten des Geräts:</translation>
    </message>
    <message>
        <source>Ext. Switch:</source>
        <translation>Ext. Schalter:</translation>
    </message>
    <message>
        <source>Extended Temp:</source>
        <translation>Erw. Temp.:</translation>
    </message>
    <message>
        <source>Extended Time:</source>
        <translation>Erw. Zeit:</translation>
    </message>
    <message>
        <source>GPS:</source>
        <translation>GPS:</translation>
    </message>
    <message>
        <source>GSM:</source>
        <translation>GSM:</translation>
    </message>
    <message>
        <source>Humidity:</source>
        <translation>Feuchte:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Intervall:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Not available for selected device</source>
        <translation>Für das gewählte Gerät nicht verfügbar</translation>
    </message>
    <message>
        <source>Not used</source>
        <translation>Nicht verwendet</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation>Druck:</translation>
    </message>
    <message>
        <source>Record period:</source>
        <translation>Aufzeichnungszeitraum:</translation>
    </message>
    <message>
        <source>Registration level:</source>
        <translation>Registrierschwelle:</translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>Scanner:</translation>
    </message>
    <message>
        <source>Security:</source>
        <translation>Sicherheit:</translation>
    </message>
    <message>
        <source>Sensors:</source>
        <translation>Sensoren:</translation>
    </message>
    <message>
        <source>Serial No:</source>
        <translation>Seriennr.:</translation>
    </message>
    <message>
        <source>Store Angle:</source>
        <translation>Winkel speichern:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Temperatur:</translation>
    </message>
    <message>
        <source>Tilt:</source>
        <translation>Neigung:</translation>
    </message>
    <message>
        <source>User information:</source>
        <translation>Benutzerinformation:</translation>
    </message>
</context>
<context>
    <name>tavrilon::TEditGGVFrm</name>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>To cannot lie before From: it was set to From, %1.</source>
        <translation>Bis kann nicht vor Von liegen: Es wurde auf Von gesetzt, %1.</translation>
    </message>
    <message>
        <source>Edit GSM Alarm Parameters</source>
        <translation>GSM-Alarmparameter bearbeiten</translation>
    </message>
    <message>
        <source>Timespan</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>Flight mode</source>
        <translation>Flugmodus</translation>
    </message>
    <message>
        <source>Alarm sources</source>
        <translation>Alarmquellen</translation>
    </message>
    <message>
        <source>Only allow alarms for:</source>
        <translation>Alarme nur zulassen für:</translation>
    </message>
    <message>
        <source>Acc</source>
        <translation>Beschl.</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>External switch</source>
        <translation>Externer Schalter</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>GPS options</source>
        <translation>GPS-Optionen</translation>
    </message>
    <message>
        <source>GPS always on</source>
        <translation>GPS immer an</translation>
    </message>
    <message>
        <source>GPS position required</source>
        <translation>GPS-Position erforderlich</translation>
    </message>
    <message>
        <source>GSM settings</source>
        <translation>GSM-Einstellungen</translation>
    </message>
    <message>
        <source>Receive calls</source>
        <translation>Anrufe annehmen</translation>
    </message>
    <message>
        <source>Send periodic</source>
        <translation>Periodisch senden</translation>
    </message>
    <message>
        <source>During entire timespan</source>
        <translation>Während des gesamten Zeitraums</translation>
    </message>
    <message>
        <source>Periodic, for </source>
        <translation>Periodisch, für </translation>
    </message>
    <message>
        <source>every</source>
        <translation>alle</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>The GSM modem is set to accept incomming calls periodically, but will never be switched on.</source>
        <translation>Das GSM-Modem soll Anrufe periodisch annehmen, wird aber nie eingeschaltet.</translation>
    </message>
</context>
<context>
    <name>tavrilon::TSpanEditorBase</name>
    <message>
        <source>Days:</source>
        <translation>Tage:</translation>
    </message>
    <message>
        <source>Hours:</source>
        <translation>Stunden:</translation>
    </message>
    <message>
        <source>Minutes:</source>
        <translation>Minuten:</translation>
    </message>
</context>
<context>
    <name>tavrilon::TParamFrameEx</name>
    <message>
        <source>Flight mode</source>
        <translation>Flugmodus</translation>
    </message>
    <message>
        <source>Flight mode not available for selected device</source>
        <translation>Flugmodus für das gewählte Gerät nicht verfügbar</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>Acc</source>
        <translation>Beschl.</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <source>Advanced options</source>
        <translation>Erweiterte Optionen</translation>
    </message>
    <message>
        <source>Alarm level</source>
        <translation>Alarmschwelle</translation>
    </message>
    <message>
        <source>Alarm server</source>
        <translation>Alarmserver</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Achse</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Enabled (Read only)</source>
        <translation>Aktiviert (schreibgeschützt)</translation>
    </message>
    <message>
        <source>Ext Switch</source>
        <translation>Ext. Schalter</translation>
    </message>
    <message>
        <source>Ext. switch</source>
        <translation>Ext. Schalter</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>GSM</source>
        <translation>GSM</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Horizont</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Ignore alarm</source>
        <translation>Alarm übergehen</translation>
    </message>
    <message>
        <source>Ignore changes</source>
        <translation>Änderungen übergehen</translation>
    </message>
    <message>
        <source>Include GPS speed with position.</source>
        <translation>GPS-Geschwindigkeit mit der Position speichern.</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Notice: Any change here will affect stored User Information.</source>
        <translation>Hinweis: Jede Änderung hier wirkt sich auf die gespeicherte Benutzerinformation aus.</translation>
    </message>
    <message>
        <source>Notice: Only text in bold will be present in the data file.</source>
        <translation>Hinweis: Nur fett gedruckter Text erscheint in der Datendatei.</translation>
    </message>
    <message>
        <source>Notice: The sensor alarm source must also be enabled for the current Alarm Parameter entry in the Alarm Parameters list.</source>
        <translation>Hinweis: Die Alarmquelle des Sensors muss auch im aktuellen Eintrag der Liste der Alarmparameter aktiviert sein.</translation>
    </message>
    <message>
        <source>On Acc alarm</source>
        <translation>Bei Beschleunigungsalarm</translation>
    </message>
    <message>
        <source>On change</source>
        <translation>Bei Änderung</translation>
    </message>
    <message>
        <source>Parameter file summary</source>
        <translation>Übersicht der Parameterdatei</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Pressure with temperature compensation</source>
        <translation>Druck mit Temperaturkompensation</translation>
    </message>
    <message>
        <source>Pressure without temperature compensation</source>
        <translation>Druck ohne Temperaturkompensation</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Record Period</source>
        <translation>Aufzeichnungszeitraum</translation>
    </message>
    <message>
        <source>Registration limits (G)</source>
        <translation>Registriergrenzen (G)</translation>
    </message>
    <message>
        <source>Sample interval</source>
        <translation>Messintervall</translation>
    </message>
    <message>
        <source>Scheduled GSM Alarm Parameters and Periodic transmission</source>
        <translation>Geplante GSM-Alarmparameter und periodische Übertragung</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Send GSM alarm</source>
        <translation>GSM-Alarm senden</translation>
    </message>
    <message>
        <source>Sensors available for GSM alarm(s)</source>
        <translation>Für GSM-Alarme verfügbare Sensoren</translation>
    </message>
    <message>
        <source>Show Values</source>
        <translation>Werte anzeigen</translation>
    </message>
    <message>
        <source>Slope</source>
        <translation>Steigung</translation>
    </message>
    <message>
        <source>Slope Calculator</source>
        <translation>Steigungsrechner</translation>
    </message>
    <message>
        <source>Start by button</source>
        <translation>Start per Taste</translation>
    </message>
    <message>
        <source>Start by date</source>
        <translation>Start nach Datum</translation>
    </message>
    <message>
        <source>Start on download</source>
        <translation>Start beim Laden</translation>
    </message>
    <message>
        <source>Stop after duration</source>
        <translation>Stopp nach Dauer</translation>
    </message>
    <message>
        <source>Stop by date</source>
        <translation>Stopp nach Datum</translation>
    </message>
    <message>
        <source>Store Angle</source>
        <translation>Winkel speichern</translation>
    </message>
    <message>
        <source>Store GPS</source>
        <translation>GPS speichern</translation>
    </message>
    <message>
        <source>Store GPS position</source>
        <translation>GPS-Position speichern</translation>
    </message>
    <message>
        <source>Store GPS position on alarm from sensor(s)</source>
        <translation>GPS-Position bei Alarm von Sensor(en) speichern</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Switch description</source>
        <translation>Schalterbeschreibung</translation>
    </message>
    <message>
        <source>TQ52 Password</source>
        <translation>TQ52-Passwort</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>The record period will begin after the Check limit button on the Tavrilon unit has been pressed.</source>
        <translation>Der Aufzeichnungszeitraum beginnt, sobald die Taste &quot;Check limit&quot; am Tavrilon-Gerät gedrückt wurde.</translation>
    </message>
    <message>
        <source>The record period will begin after the parameters has been downloaded into the Tavrilon unit.</source>
        <translation>Der Aufzeichnungszeitraum beginnt, sobald die Parameter in das Tavrilon-Gerät geladen wurden.</translation>
    </message>
    <message>
        <source>The record period will begin at the specifed date:</source>
        <translation>Der Aufzeichnungszeitraum beginnt zum angegebenen Zeitpunkt:</translation>
    </message>
    <message>
        <source>The record period will end after specified duration:</source>
        <translation>Der Aufzeichnungszeitraum endet nach der angegebenen Dauer:</translation>
    </message>
    <message>
        <source>The record period will end at the specified date:</source>
        <translation>Der Aufzeichnungszeitraum endet zum angegebenen Zeitpunkt:</translation>
    </message>
    <message>
        <source>Tilt</source>
        <translation>Neigung</translation>
    </message>
    <message>
        <source>Tilt level</source>
        <translation>Neigungsstufe</translation>
    </message>
    <message>
        <source>Trigger alarm when temperature level outside specified range.</source>
        <translation>Alarm auslösen, wenn die Temperatur außerhalb des angegebenen Bereichs liegt.</translation>
    </message>
    <message>
        <source>Trigger level</source>
        <translation>Auslöseschwelle</translation>
    </message>
    <message>
        <source>Upside Down</source>
        <translation>Kopfüber</translation>
    </message>
    <message>
        <source>Use Detailed Vibration Analysis (DVA)</source>
        <translation>Detaillierte Vibrationsanalyse (DVA) verwenden</translation>
    </message>
    <message>
        <source>User Information</source>
        <translation>Benutzerinformation</translation>
    </message>
    <message>
        <source>Vibration</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>times</source>
        <translation>Mal</translation>
    </message>
    <message>
        <source>Not available for selected device</source>
        <translation>Für das gewählte Gerät nicht verfügbar</translation>
    </message>
    <message>
        <source>Page %1/%2</source>
        <translation>Seite %1/%2</translation>
    </message>
</context>
<context>
    <name>TLockWaitWindow</name>
    <message>
        <source>File in use</source>
        <translation>Datei in Verwendung</translation>
    </message>
    <message>
        <source>Waiting for &quot;%1&quot;, which another program is saving...</source>
        <translation>Warten auf &quot;%1&quot;, das ein anderes Programm gerade speichert...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TPropFrm</name>
    <message>
        <source>The settings store could not be written.</source>
        <translation>Der Einstellungsspeicher konnte nicht geschrieben werden.</translation>
    </message>
</context>
</TS>
