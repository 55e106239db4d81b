-- The GPS track database as delivered: the tracks and their lap split lines with the columns
-- every version had. The program adds the later columns itself at its first opening. The keys
-- are the program's own (no counter) and carry no constraint; the indexes only speed up the
-- lookups by key.
CREATE TABLE GPS_MPK (
    UL_MPK_Key INTEGER,
    UL_MPK_ID INTEGER,
    UL_MKP_VEK_ID INTEGER,
    UL_MPK_Flags INTEGER,
    UL_GPS_Ms_In_Week INTEGER,
    US_GPS_Week_Nr SMALLINT,
    US_GPS_Lap_Lines SMALLINT,
    US_GPS_Centralina SMALLINT,
    US_GPS_ID_Logger SMALLINT,
    UL_Firm_Version INTEGER,
    SZ_MPK_Name VARCHAR(255),
    SZ_MPK_Variant VARCHAR(255),
    UL_MPK_Metres INTEGER,
    SL_REF_X INTEGER,
    SL_REF_Y INTEGER,
    SL_REF_Z INTEGER,
    SZ_MPK_Town VARCHAR(255),
    SZ_MPK_File VARCHAR(255),
    SZ_TRACK_FILE VARCHAR(255)
);
CREATE INDEX GPS_MPK_BY_KEY ON GPS_MPK (UL_MPK_Key);

CREATE TABLE GPS_LAP_SPLIT_LINES (
    UL_LINES_Key INTEGER,
    UL_MPK_Key INTEGER,
    L_LINE_INDEX INTEGER,
    L_POS_X INTEGER,
    L_POS_Y INTEGER,
    L_POS_Z INTEGER
);
CREATE INDEX GPS_LAP_SPLIT_LINES_BY_KEY ON GPS_LAP_SPLIT_LINES (UL_LINES_Key);
