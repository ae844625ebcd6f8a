<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>CommandLine</name>
    <message>
        <source>Cartella dei dati di Quorvi (se manca: la cartella corrente).</source>
        <translation>Folder that holds Quorvi&apos;s data (default: the current folder).</translation>
    </message>
    <message>
        <source>CARTELLA</source>
        <translation>DIR</translation>
    </message>
    <message>
        <source>Riavviato da Quorvi stesso: attende che il precedente sia chiuso.</source>
        <translation>Started again by Quorvi itself: wait until it has ended.</translation>
    </message>
    <message>
        <source>Quorvi: i provini e gli ordini del tuo studio fotografico.</source>
        <translation>Quorvi: the proofs and orders of your photo studio.</translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <source>errore sconosciuto</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Si è verificato un errore imprevisto:

%1

Quorvi continua a funzionare; se l&apos;errore si ripete, chiudere e riaprire il programma.</source>
        <translation>An unexpected error occurred:

%1

Quorvi keeps working; if the error happens again, close and reopen the program.</translation>
    </message>
</context>
<context>
    <name>InputString</name>
    <message>
        <source>Note del cliente:  (max 128  caratteri)</source>
        <translation>Customer notes:  (max 128  characters)</translation>
    </message>
    <message>
        <source>Note del cliente: ( %1 di 128 Caratteri )</source>
        <translation>Customer notes: ( %1 of 128 characters )</translation>
    </message>
    <message>
        <source>&amp;Applica</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Inserisci note</source>
        <translation>Enter notes</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>&amp;Sì</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>Sì a &amp;tutti</source>
        <translation>Yes to &amp;all</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>RowSetModel</name>
    <message>
        <source>Sì</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>SearchProvino</name>
    <message>
        <source>Trova</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&lt;b&gt;Trova Provino&lt;/b&gt;</source>
        <translation>&lt;b&gt;Find Proof&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Immetti il numero del provino e clicca su &quot;Trova&quot;</source>
        <translation>Enter the proof number and click &quot;Find&quot;</translation>
    </message>
    <message>
        <source>Numero provino</source>
        <translation>Proof number</translation>
    </message>
</context>
</TS>
